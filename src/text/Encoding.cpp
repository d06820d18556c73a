/*
 * Gives each encoding two names: one to open a codec with, one to show to users. displayName
 * replaces only the names that would differ for a reader and takes the others from codecName, so a
 * new encoding needs an entry there first.
 */
#include "text/Encoding.h"

const char* codecName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return "UTF-8";
    case Encoding::Utf16LE:
        return "UTF-16LE";
    case Encoding::Utf16BE:
        return "UTF-16BE";
    case Encoding::Utf32LE:
        return "UTF-32LE";
    case Encoding::Utf32BE:
        return "UTF-32BE";
    case Encoding::Gb18030:
        return "GB18030";
    case Encoding::Big5:
        return "Big5-HKSCS";
    case Encoding::ShiftJis:
        return "Shift_JIS";
    case Encoding::EucJp:
        return "EUC-JP";
    case Encoding::EucKr:
        // The wider codec, so that the Korean characters of code page 949 decode too; displayName
        // still shows EUC-KR.
        return "windows-949";
    case Encoding::Windows1252:
        return "windows-1252";
    case Encoding::Unknown:
        break;
    }
    return "";
}

QString displayName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Gb18030:
        return QStringLiteral("GBK");
    case Encoding::Big5:
        return QStringLiteral("Big5");
    case Encoding::ShiftJis:
        return QStringLiteral("Shift-JIS");
    case Encoding::EucKr:
        return QStringLiteral("EUC-KR");
    case Encoding::Windows1252:
        return QStringLiteral("Windows-1252");
    default:
        return QString::fromLatin1(codecName(encoding));
    }
}
