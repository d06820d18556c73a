#include "text/TextFile.h"

#include "text/Gb18030.h"
#include "text/InputFile.h"

#include <algorithm>
#include <array>
#include <memory>

namespace TextFile {

namespace {

// For a mode that keeps few characters, the GB18030 sequences it may keep: the rest is left out
// before decoding, which costs the most. Asked of the codec the first time a text needs it.
const Gb18030Subset* decodedSubset(PracticeText::Mode mode)
{
    if (!PracticeText::traitsOf(mode).keepsFew)
        return nullptr;
    static const auto subsets = [] {
        std::array<std::unique_ptr<Gb18030Subset>, PracticeText::modeCount> made;
        for (int m = 0; m < PracticeText::modeCount; ++m) {
            const auto each = PracticeText::Mode(m);
            made[m] = std::make_unique<Gb18030Subset>([each](QChar c) { return PracticeText::mayKeep(each, c); });
        }
        return made;
    }();
    return subsets[size_t(mode)].get();
}

// Starts from a fresh Result, so an error halfway through a file leaves no partial text or byte
// count behind.
Result unreadable(const QString& reason)
{
    Result result;
    result.status = Result::Status::Unreadable;
    result.reason = reason;
    return result;
}

}  // namespace

TextReader::TextReader(PracticeText::Mode mode, qsizetype limit, TextDecoder::Encoding force)
    : m_decoder(force, decodedSubset(mode))
    , m_collector(mode, limit)
{
}

TextReader::~TextReader() = default;

// A file line ends at CR, LF or CR LF, at a form feed or vertical tab (a page break, as between
// the pages of an RFC), and at Unicode's own line ends: the next-line character (NEL) and the line
// and paragraph separators. A last line without a break is still a line, but a break at the very
// end starts none.
void TextReader::split(QStringView text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // LF, VT, FF and CR are the four characters from 0x0A to 0x0D.
        if ((c > u'\r' || c < u'\n') && c != 0x85 && c != 0x2028 && c != 0x2029)
            continue;
        const bool secondHalfOfCrLf = c == u'\n' && m_afterCr && i == start;
        if (i > start)
            m_collector.addCharacters(text.mid(start, i - start));
        if (!secondHalfOfCrLf)
            m_collector.endLine();
        m_afterCr = c == u'\r';
        m_lineOpen = false;
        start = i + 1;
    }
    if (start < text.size()) {
        m_collector.addCharacters(text.mid(start));
        m_afterCr = false;
        m_lineOpen = true;
    }
}

TextReader::Status TextReader::feed(QByteArrayView bytes)
{
    split(m_decoder.decode(bytes));
    return m_collector.full() ? Status::Full : Status::More;
}

TextReader::Status TextReader::finish()
{
    // The decoder's leftovers may still belong to the open line, or open one, so they are split
    // before m_lineOpen is looked at.
    split(m_decoder.finish());
    if (m_lineOpen)
        m_collector.endLine();
    return Status::Full;
}

QString TextReader::text()
{
    return m_collector.finish();
}

Read read(QByteArrayView bytes, PracticeText::Mode mode, qsizetype limit, qsizetype piece)
{
    TextReader reader(mode, limit);
    // A piece of zero or less would keep the loop below from advancing.
    piece = std::max<qsizetype>(1, piece);
    TextReader::Status status = TextReader::Status::More;
    // Five bytes in pieces of two are fed as 2, 2 and 1; then i is 6 and finish() ends the loop.
    // Empty input goes straight to finish().
    for (qsizetype i = 0; status == TextReader::Status::More; i += piece)
        status = i >= bytes.size() ? reader.finish() : reader.feed(bytes.sliced(i, std::min(piece, bytes.size() - i)));
    return {reader.text(), reader.encoding(), reader.skippedBytes()};
}

Result load(const QString& path, PracticeText::Mode mode, qsizetype limit, const Progress& progress)
{
    InputFile file;
    if (!file.open(path))
        return unreadable(file.reason());

    Result result;
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    TextReader reader(mode, limit);
    TextReader::Status status = TextReader::Status::More;
    while (status == TextReader::Status::More) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return unreadable(file.reason());
        result.bytesRead += n;
        status = n == 0 ? reader.finish() : reader.feed(QByteArrayView(buffer.constData(), n));
        if (progress && !progress(result.bytesRead, file.size())) {
            result.status = Result::Status::Cancelled;
            return result;
        }
    }
    result.encoding = reader.encoding();
    if (result.encoding == TextDecoder::Encoding::Gb18030 && !TextDecoder::gb18030Available())
        return unreadable(QStringLiteral("这个程序所用的 Qt 不能解码 GB18030（GBK）文本"));
    result.skippedBytes = reader.skippedBytes();
    result.text = reader.text();
    result.status = result.text.isEmpty() ? Result::Status::NoUsableText : Result::Status::Loaded;
    return result;
}

}  // namespace TextFile
