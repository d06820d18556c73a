#include "text/EncodingDetector.h"

#include "text/Gb18030.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unicode/ucsdet.h>

namespace {

// Takes a whole code point: readingFaults joins surrogate pairs first, so a surrogate that arrives
// here is a lone one.
bool isFault(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Other_Surrogate:
        return true;
    default:
        return c == 0 || c == 0x1A || (c >= 0x80 && c <= 0x9F) || c == QChar::ReplacementCharacter;
    }
}

}  // namespace

qsizetype gb18030FourByteCharacters(QByteArrayView bytes)
{
    QStringDecoder decoder(codecName(Encoding::Gb18030), QStringConverter::Flag::Stateless);
    qsizetype count = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = gb18030CharacterLength(bytes, i);
        if (length == 0)
            break;
        if (length == 4) {
            const QString c = decoder.decode(bytes.sliced(i, 4));
            const char32_t u = c.size() == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : c.isEmpty() ? 0 : c[0].unicode();
            count += !isFault(u) && QChar::category(u) != QChar::Other_Control;
        }
        i += length;
    }
    return count;
}

QList<DetectorVerdict> icuDetector(QByteArrayView bytes)
{
    QList<DetectorVerdict> verdicts;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), ucsdet_close);
    if (U_FAILURE(status))
        return verdicts;
    // ICU takes a 32-bit length, hence the clamp. It refers to the bytes without copying them, so
    // they must outlive the detector. A failure here stays in status and is caught after the next
    // call.
    ucsdet_setText(detector.get(), bytes.data(), int32_t(std::min<qsizetype>(bytes.size(), INT32_MAX)), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status))
        return verdicts;
    for (int32_t i = 0; i < count; ++i) {
        const Encoding encoding = fromIcuName(ucsdet_getName(matches[i], &status));
        const int confidence = ucsdet_getConfidence(matches[i], &status);
        if (U_FAILURE(status))
            break;
        // Two ICU names can map to one encoding, as ISO-8859-1 and windows-1252 do; the first,
        // more confident match stands.
        const bool seen = std::any_of(verdicts.cbegin(), verdicts.cend(),
                                      [&](const DetectorVerdict& v) { return v.encoding == encoding; });
        if (encoding != Encoding::Unknown && !seen)
            verdicts.append({encoding, confidence});
    }
    return verdicts;
}

qsizetype readingFaults(QByteArrayView bytes, Encoding encoding)
{
    QStringDecoder decoder(codecName(encoding), QStringConverter::Flag::ConvertInvalidToNull);
    const QString text = decoder.decode(bytes);
    // What a text of the code page's languages doesn't have, and another encoding's bytes read in
    // it do. Latin text has no two letters outside ASCII side by side (two bytes of a character of
    // another encoding read so: "ÖĐ" for 中 in Windows-1250), no capital after a small letter
    // and no sign outside ASCII inside a word (the apostrophe excepted). In Cyrillic, Greek, Hebrew
    // or Arabic text the bytes outside ASCII are letters; another encoding's bytes read as signs
    // among them, each breaking a word in two (counted twice).
    const bool latin = isLatinSingleByte(encoding);
    const bool otherScript = isSingleByte(encoding) && !latin;
    const auto letterAt = [&](qsizetype k) { return k >= 0 && k < text.size() && text.at(k).isLetter(); };
    qsizetype faults = 0;
    qsizetype ascii = 0;
    bool afterNonAscii = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        const bool isAscii = c > 0 && c < 0x80 && c != 0x1A;
        const bool beforeNonAscii = i + 1 < text.size() && text.at(i + 1).unicode() >= 0x80;
        if (isAscii) {
            ++ascii;
        } else if (isFault(c)) {
            ++faults;
        } else if (otherScript) {
            faults += QChar::isLetter(c) ? 0 : 2;
        } else if (latin) {
            const bool letter = QChar::isLetter(c);
            faults += afterNonAscii || beforeNonAscii ||
                      (letter && QChar::isUpper(c) && i > 0 && text.at(i - 1).isLower()) ||
                      (!letter && c != 0x2019 && letterAt(i - 1) && letterAt(i + 1));
        }
        afterNonAscii = !isAscii;
    }
    qsizetype asciiBytes = std::count_if(bytes.begin(), bytes.end(), [](char b) { return uchar(b) < 0x80; });
    // The digits inside GB18030's four-byte characters are no ASCII the reading took.
    if (encoding == Encoding::Gb18030)
        asciiBytes -= 2 * gb18030FourByteCharacters(bytes);
    // A NUL byte of the file reads as NUL: a fault only where the reading made it.
    const qsizetype nulBytes = bytes.count('\0');
    return faults - nulBytes + std::max<qsizetype>(0, asciiBytes - nulBytes - ascii);
}

int readingScore(QByteArrayView bytes, Encoding encoding, int confidence)
{
    const qsizetype nonAscii = std::count_if(bytes.begin(), bytes.end(), [](char b) { return uchar(b) >= 0x80; });
    // With 3 faults in 60 non-ASCII bytes, a confidence of 70 scores 65. The score can fall below
    // zero; the minimum of 1 avoids dividing by zero in pure ASCII.
    return confidence - int(100 * readingFaults(bytes, encoding) / std::max<qsizetype>(1, nonAscii));
}

Encoding legacyEncoding(QByteArrayView judged, EncodingDetector detector)
{
    // The stretch may be 64 KiB of mostly ASCII; its first 16 KiB tell as much, at a quarter of
    // the cost.
    const QByteArrayView stretch = judged.first(std::min<qsizetype>(judged.size(), 16 << 10));
    const QList<DetectorVerdict> verdicts = detector(stretch);
    const auto gb = std::find_if(verdicts.cbegin(), verdicts.cend(),
                                 [](const DetectorVerdict& v) { return v.encoding == Encoding::Gb18030; });
    const int gbScore = readingScore(stretch, Encoding::Gb18030, gb == verdicts.cend() ? 0 : gb->confidence);
    Encoding best = Encoding::Gb18030;
    int bestScore = gbScore + scoreMarginNeeded;
    // GB18030's four-byte characters (a lead byte, a digit, a lead byte, a digit) are in no text of a
    // single-byte code page: a text that has them is no such text.
    const bool fourByte = gb18030FourByteCharacters(stretch) > 0;
    const qsizetype nonAscii = std::count_if(stretch.begin(), stretch.end(), [](char b) { return uchar(b) >= 0x80; });
    // One byte outside ASCII that makes a GBK character with the byte after it (0xC5 0x63 is 與 in
    // GBK, "Åc" in Windows-1252): only the detector's confidence tells.
    const bool lonePair = nonAscii == 1 && gb18030CharacterLength(stretch, 0) > 1;
    for (const DetectorVerdict& verdict : verdicts) {
        const bool singleByte = isSingleByte(verdict.encoding);
        const int needed = !singleByte ? multiByteConfidenceNeeded
                           : lonePair  ? lonePairConfidenceNeeded
                                       : singleByteConfidenceNeeded;
        if (verdict.encoding == Encoding::Gb18030 || verdict.confidence < needed)
            continue;
        if (singleByte &&
            (fourByte || nonAscii < (isLatinSingleByte(verdict.encoding) ? latinBytesNeeded : otherScriptBytesNeeded)))
            continue;
        // Of readings that score alike, the one the detector is surest of (it names it first).
        const int score = readingScore(stretch, verdict.encoding, verdict.confidence);
        if (score >= bestScore && (best == Encoding::Gb18030 || score > bestScore)) {
            best = verdict.encoding;
            bestScore = score;
        }
    }
    return best;
}
