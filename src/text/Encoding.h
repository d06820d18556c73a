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
    Windows1252,  // and ISO-8859-1, which it contains
};

// The codec's name as Qt knows it (through ICU for most of them).
const char* codecName(Encoding encoding);
// The encoding's name as users know it, for notes.
QString displayName(Encoding encoding);
