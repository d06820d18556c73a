// Fuzzes deciding the encoding, decoding, filtering, joining, trimming and dealing. The first four
// bytes choose the mode, the line width, the number of lines and the size of the pieces the bytes
// are fed in; the rest is the file. A second property reads a stretch of a real GBK text, chosen
// by the same bytes and set among ASCII they give: it is read as GBK unless its bytes are valid
// UTF-8 throughout.

#include "text/Gb18030.h"
#include "text/PracticeText.h"
#include "text/TextFile.h"
#include "text/Utf8Judgement.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

// The English characters of the bytes read as GB18030 in pieces, decoding all or only what can
// be English.
QString englishOfGb18030(QByteArrayView bytes, qsizetype piece, const Gb18030Subset* subset)
{
    TextDecoder decoder(TextDecoder::Encoding::Gb18030, subset);
    QString kept;
    const auto keep = [&kept](QStringView part) {
        for (const QChar c : part) {
            if (!PracticeText::filter(PracticeText::Mode::English, c).isNull())
                kept += c;
        }
    };
    for (qsizetype i = 0; i < bytes.size(); i += piece)
        keep(decoder.decode(bytes.sliced(i, std::min(piece, bytes.size() - i))));
    keep(decoder.finish());
    return kept;
}

QByteArray gbkSample;

// A stretch of the GBK sample, whole characters, from `from` for about `length` bytes, with the
// ASCII of `around` before and after it.
QByteArray gbkStretch(qsizetype from, qsizetype length, QByteArrayView around)
{
    const QByteArrayView sample(gbkSample);
    qsizetype start = 0;
    while (start < sample.size() && start < from)
        start += std::max<qsizetype>(1, gb18030CharacterLength(sample, start));
    qsizetype end = start;
    while (end < sample.size() && end - start < length)
        end += std::max<qsizetype>(1, gb18030CharacterLength(sample, end));
    QByteArray ascii;
    for (const char c : around)
        ascii += char(0x20 + uchar(c) % 0x5F);
    const qsizetype half = ascii.size() / 2;
    return ascii.left(half) + sample.sliced(start, std::min(end, sample.size()) - start).toByteArray() +
           ascii.mid(half);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QFile file(QStringLiteral(CLAVORIN_EXAMPLES "/chinese-station-gbk.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzz_text: cannot read the GBK sample\n");
        std::abort();
    }
    gbkSample = file.readAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const auto mode = PracticeText::Mode(data[0] % PracticeText::modeCount);
    const int width = 1 + data[1] % 40;
    const int pairs = 1 + data[2] % 8;
    const qsizetype piece = 1 + data[3] % 64;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 4, qsizetype(size) - 4);
    const qsizetype limit = qsizetype(width) * pairs;

    const TextFile::Read allRead = TextFile::read(bytes, mode, -1);
    const QString& all = allRead.text;
    const TextFile::Read whole = TextFile::read(bytes, mode, limit, std::max<qsizetype>(1, bytes.size()));
    const QString& text = whole.text;
    check(TextFile::read(bytes, mode, limit, piece).text == text, "the pieces a file is read in change nothing");
    const auto other = PracticeText::Mode((int(mode) + 1) % PracticeText::modeCount);
    check(TextFile::read(bytes, other, -1, piece).encoding == allRead.encoding,
          "the encoding depends on the bytes, not on the mode or the pieces");
    static const Gb18030Subset english([](QChar c) { return PracticeText::mayKeep(PracticeText::Mode::English, c); });
    check(englishOfGb18030(bytes, piece, &english) == englishOfGb18030(bytes, bytes.size() + 1, nullptr),
          "English skips only GB18030 characters it would drop");
    check(text == all.left(limit), "stopping early keeps the beginning of the whole text");
    check(text.size() <= limit, "no more than the grid holds");

    const QChar space = QLatin1Char(' ');
    check(all.isEmpty() || (all.front() != space && all.back() != space), "trimmed at both ends");
    for (const QChar c : all)
        check(PracticeText::filter(mode, c) == c, "every character belongs to the mode");

    for (const QChar c : all)
        check(c == QLatin1Char('\t') || c.unicode() >= 0x20, "no control character but the tab");

    if (bytes.size() >= 4) {
        const qsizetype from = (uchar(bytes[0]) << 8 | uchar(bytes[1])) % std::max<qsizetype>(1, gbkSample.size());
        const qsizetype length = 1 + (uchar(bytes[2]) << 8 | uchar(bytes[3])) % 4096;
        const QByteArray gbk =
            gbkStretch(from, length, bytes.sliced(4).first(std::min<qsizetype>(bytes.size() - 4, 200)));
        const Utf8Count utf8 = countUtf8(gbk);
        if (utf8.strayBytes > 0)
            check(TextFile::read(gbk, mode, limit, piece).encoding == TextDecoder::Encoding::Gb18030,
                  "a GBK text is read as GBK");
    }

    const QStringList lines = PracticeText::deal(text, width, pairs);
    check(lines.size() == std::min<qsizetype>(pairs, (text.size() + width - 1) / width),
          "as many lines as the text fills");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        check(line.size() <= width, "no line longer than the width");
        for (const QChar c : line)
            check(!c.isSurrogate(), "no line holds half a character");
        check(line.isEmpty() || (line.front() != space && line.back() != space), "each line trimmed");
        // The line is its stretch of the text less the spaces at its two ends.
        const QString stretch = text.mid(i * width, width);
        const qsizetype lead = stretch.indexOf(line);
        check(line.isEmpty() ? stretch.trimmed().isEmpty() || stretch.count(space) == stretch.size()
                             : lead >= 0 && stretch.left(lead).count(space) == lead &&
                                   stretch.mid(lead + line.size()).count(space) == stretch.size() - lead - line.size(),
              "dealing keeps every character but the spaces at a line's ends");
    }
    return 0;
}
