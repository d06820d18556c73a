/*
 * One static table ties each encoding to the name its codec goes by, an optional name for users
 * and a kind. The lookups that start from an Encoding go through find() and read one row.
 * fromIcuName() goes the other way, from a detector's name to an Encoding, trying a short alias
 * list before the table's codec names. Encoding::Unknown has no row, so it gets empty names and
 * false from these lookups.
 */
#include "text/Encoding.h"

#include <QByteArray>

#include <cstring>

namespace {

struct Properties {
    Encoding encoding;
    const char* codec;
    const char* shown;  // where the codec's name is not what users know
    // A row holds one kind, so a Latin code page is SingleByteLatin and not SingleByte as well:
    // isSingleByte() has to test for both.
    enum Kind { Wide, MultiByte, SingleByteLatin, SingleByte } kind;
};

// The codec strings serve twice, to open a codec and to match ICU's names in fromIcuName(), so
// changing one can also change which detector verdicts are recognized.
constexpr Properties table[] = {
    {Encoding::Utf8, "UTF-8", nullptr, Properties::MultiByte},
    {Encoding::Utf16LE, "UTF-16LE", nullptr, Properties::Wide},
    {Encoding::Utf16BE, "UTF-16BE", nullptr, Properties::Wide},
    {Encoding::Utf32LE, "UTF-32LE", nullptr, Properties::Wide},
    {Encoding::Utf32BE, "UTF-32BE", nullptr, Properties::Wide},
    {Encoding::Gb18030, "GB18030", "GBK", Properties::MultiByte},
    {Encoding::Big5, "Big5-HKSCS", "Big5", Properties::MultiByte},
    {Encoding::ShiftJis, "Shift_JIS", "Shift-JIS", Properties::MultiByte},
    {Encoding::EucJp, "EUC-JP", nullptr, Properties::MultiByte},
    {Encoding::EucKr, "windows-949", "EUC-KR", Properties::MultiByte},
    {Encoding::Windows1252, "windows-1252", "Windows-1252", Properties::SingleByteLatin},
    {Encoding::Windows1250, "windows-1250", "Windows-1250", Properties::SingleByteLatin},
    {Encoding::Iso8859_2, "ISO-8859-2", nullptr, Properties::SingleByteLatin},
    {Encoding::Windows1251, "windows-1251", "Windows-1251", Properties::SingleByte},
    {Encoding::Iso8859_5, "ISO-8859-5", nullptr, Properties::SingleByte},
    {Encoding::Koi8R, "KOI8-R", nullptr, Properties::SingleByte},
    {Encoding::Windows1253, "windows-1253", "Windows-1253", Properties::SingleByte},
    {Encoding::Iso8859_7, "ISO-8859-7", nullptr, Properties::SingleByte},
    {Encoding::Windows1254, "windows-1254", "Windows-1254", Properties::SingleByteLatin},
    {Encoding::Iso8859_9, "ISO-8859-9", nullptr, Properties::SingleByteLatin},
    {Encoding::Windows1255, "windows-1255", "Windows-1255", Properties::SingleByte},
    {Encoding::Iso8859_8, "ISO-8859-8", nullptr, Properties::SingleByte},
    {Encoding::Windows1256, "windows-1256", "Windows-1256", Properties::SingleByte},
    {Encoding::Iso8859_6, "ISO-8859-6", nullptr, Properties::SingleByte},
};

// The row lives as long as the program; null means the encoding has none, which callers check
// before reading it.
const Properties* find(Encoding encoding)
{
    for (const Properties& p : table) {
        if (p.encoding == encoding)
            return &p;
    }
    return nullptr;
}

}  // namespace

const char* codecName(Encoding encoding)
{
    const Properties* p = find(encoding);
    return p ? p->codec : "";
}

// Gb18030 shows as "GBK" from its own column, while Utf8 has none there and falls back to the
// codec's "UTF-8".
QString displayName(Encoding encoding)
{
    const Properties* p = find(encoding);
    return p ? QString::fromLatin1(p->shown ? p->shown : p->codec) : QString();
}

bool isSingleByte(Encoding encoding)
{
    const Properties* p = find(encoding);
    return p && (p->kind == Properties::SingleByte || p->kind == Properties::SingleByteLatin);
}

bool isLatinSingleByte(Encoding encoding)
{
    const Properties* p = find(encoding);
    return p && p->kind == Properties::SingleByteLatin;
}

Encoding fromIcuName(const char* name)
{
    // ICU names the ISO code page where a text has no byte of the C1 range, the Windows one where it
    // has; Windows-1252 holds all of ISO-8859-1's letters, ICU's Hebrew logical order ("-I") is the
    // order files are written in.
    struct Name {
        const char* icu;
        Encoding encoding;
    };
    // Names the codec column can't match: "EUC-KR" finds no such codec below, as that row says
    // "windows-949", so the alias leads it to EucKr.
    static constexpr Name aliases[] = {
        {"Big5", Encoding::Big5},
        {"EUC-KR", Encoding::EucKr},
        {"ISO-8859-1", Encoding::Windows1252},
        {"ISO-8859-8-I", Encoding::Iso8859_8},
    };
    for (const Name& n : aliases) {
        if (std::strcmp(n.icu, name) == 0)
            return n.encoding;
    }
    for (const Properties& p : table) {
        // Unicode rows are passed over, so "UTF-8" or "UTF-16LE" from the detector gives Unknown,
        // which icuDetector() leaves out of its verdicts.
        if (p.kind != Properties::Wide && p.encoding != Encoding::Utf8 && qstricmp(p.codec, name) == 0)
            return p.encoding;
    }
    return Encoding::Unknown;
}
