/*
 * Decides which legacy encoding a text is in, with GB18030 as the answer unless another reading
 * clearly beats it. legacyEncoding asks a detector for candidates, then decodes the same bytes in
 * each plausible one: readingFaults counts what went wrong and readingScore takes that off the
 * detector's confidence. icuDetector supplies the candidates through ICU unless the caller passes
 * a detector of its own. Nothing is kept between calls.
 */
#include "text/EncodingDetector.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unicode/ucsdet.h>

namespace {

// The match is exact, case included. ICU names not in the table give Unknown, which icuDetector
// leaves out.
Encoding fromIcuName(const char* name)
{
    struct Name {
        const char* icu;
        Encoding encoding;
    };
    static constexpr Name names[] = {
        {"GB18030", Encoding::Gb18030},        {"Big5", Encoding::Big5},    {"Shift_JIS", Encoding::ShiftJis},
        {"EUC-JP", Encoding::EucJp},           {"EUC-KR", Encoding::EucKr}, {"windows-1252", Encoding::Windows1252},
        {"ISO-8859-1", Encoding::Windows1252},
    };
    for (const Name& n : names) {
        if (std::strcmp(n.icu, name) == 0)
            return n.encoding;
    }
    return Encoding::Unknown;
}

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
    // Invalid bytes become NUL, which isFault counts.
    QStringDecoder decoder(codecName(encoding), QStringConverter::Flag::ConvertInvalidToNull);
    const QString text = decoder.decode(bytes);
    // In Latin text an accented letter stands among ASCII letters; two bytes of a character of
    // another encoding read as two Latin letters side by side.
    const bool singleByte = encoding == Encoding::Windows1252;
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
        if (isAscii)
            ++ascii;
        else if (isFault(c) || (singleByte && (afterNonAscii || beforeNonAscii)))
            ++faults;
        afterNonAscii = !isAscii;
    }
    const qsizetype asciiBytes = std::count_if(bytes.begin(), bytes.end(), [](char b) { return uchar(b) < 0x80; });
    // A NUL byte of the file reads as NUL: a fault only where the reading made it.
    const qsizetype nulBytes = bytes.count('\0');
    // NUL bytes of the file were counted as faults above, so they come off again. The last term
    // counts ASCII bytes swallowed by other characters: E9 74 read as GB18030 is one character, so
    // one ASCII byte less no ASCII character gives one fault.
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
    // GB18030 is scored even when the detector doesn't name it, from a confidence of 0.
    const int gbScore = readingScore(stretch, Encoding::Gb18030, gb == verdicts.cend() ? 0 : gb->confidence);
    Encoding best = Encoding::Gb18030;
    // The margin applies against GB18030 alone. If that scores 50, a rival needs 60; once one is
    // taken, the next has only to equal its score.
    int bestScore = gbScore + scoreMarginNeeded;
    for (const DetectorVerdict& verdict : verdicts) {
        const int needed =
            verdict.encoding == Encoding::Windows1252 ? singleByteConfidenceNeeded : multiByteConfidenceNeeded;
        if (verdict.encoding == Encoding::Gb18030 || verdict.confidence < needed)
            continue;
        const int score = readingScore(stretch, verdict.encoding, verdict.confidence);
        if (score >= bestScore) {
            best = verdict.encoding;
            bestScore = score;
        }
    }
    return best;
}
