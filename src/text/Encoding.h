#pragma once

#include <QString>

// The encodings a practice file is read in.
enum class Encoding {
    Unknown,  // not decided yet
    Utf8,
    Utf16LE,
    Utf16BE,
    Utf32LE,
    Utf32BE,
    Gb18030,  // and GBK (code page 936), the subset Chinese Windows writes
    Big5,     // with the Hong Kong characters (HKSCS)
    ShiftJis,
    EucJp,
    EucKr,        // and the Korean characters Windows adds to it (code page 949)
    Windows1252,  // Western, and ISO-8859-1, which it contains
    Windows1250,  // Central European
    Iso8859_2,
    Windows1251,  // Cyrillic
    Iso8859_5,
    Koi8R,
    Windows1253,  // Greek
    Iso8859_7,
    Windows1254,  // Turkish
    Iso8859_9,
    Windows1255,  // Hebrew
    Iso8859_8,
    Windows1256,  // Arabic
    Iso8859_6,
};

// The codec's name as Qt knows it (through ICU for most of them).
const char* codecName(Encoding encoding);
// The encoding's name as users know it, for notes.
QString displayName(Encoding encoding);
// A code page of one byte a character.
bool isSingleByte(Encoding encoding);
// A single-byte code page of a Latin script, whose letters outside ASCII stand among ASCII ones.
bool isLatinSingleByte(Encoding encoding);
// The encoding ICU's charset detector calls `name`, where it is one read here; Unknown otherwise.
Encoding fromIcuName(const char* name);
