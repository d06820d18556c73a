// Fuzzes decoding, filtering, joining, trimming and dealing. The first four bytes choose the
// mode, the line width, the number of lines and the size of the pieces the bytes are fed in; the
// rest is the file.

#include "text/PracticeText.h"
#include "text/TextFile.h"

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
QString englishOfGb18030(QByteArrayView bytes, qsizetype piece, TextDecoder::Wanted wanted)
{
    TextDecoder decoder(TextDecoder::Encoding::Gb18030, wanted);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const auto mode = data[0] & 1 ? PracticeText::Mode::English : PracticeText::Mode::Chinese;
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
    const auto other = mode == PracticeText::Mode::English ? PracticeText::Mode::Chinese : PracticeText::Mode::English;
    check(TextFile::read(bytes, other, -1, piece).encoding == allRead.encoding,
          "the encoding depends on the bytes, not on the mode or the pieces");
    check(englishOfGb18030(bytes, piece, TextDecoder::Wanted::English) ==
              englishOfGb18030(bytes, bytes.size() + 1, TextDecoder::Wanted::All),
          "English skips only GB18030 characters it would drop");
    check(text == all.left(limit), "stopping early keeps the beginning of the whole text");
    check(text.size() <= limit, "no more than the grid holds");

    const QChar space = QLatin1Char(' ');
    check(all.isEmpty() || (all.front() != space && all.back() != space), "trimmed at both ends");
    for (const QChar c : all)
        check(PracticeText::filter(mode, c) == c, "every character belongs to the mode");

    const QStringList lines = PracticeText::deal(text, width, pairs);
    check(lines.size() == std::min<qsizetype>(pairs, (text.size() + width - 1) / width),
          "as many lines as the text fills");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        check(line.size() <= width, "no line longer than the width");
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
