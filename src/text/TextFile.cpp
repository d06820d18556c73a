/*
 * Pulls bytes through a TextReader, from a file or from memory, until it reports Full. Each piece
 * is decoded, cut into lines by split() and passed to the collector, which says when enough has
 * been kept. m_afterCr and m_lineOpen carry the state of a line from one piece to the next, so a
 * break may fall between two pieces. text() comes after the loop, since it finishes the collector.
 */
#include "text/TextFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

namespace {

QString reasonFor(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件不存在");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有读取它的权限");
    case EISDIR:
        return QStringLiteral("这是一个文件夹，不是文件");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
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

// Owns the descriptor, so that each early return of load() closes it. Copies are ruled out because
// both would close the same number; a negative one, from a failed open, is left alone.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

TextReader::TextReader(PracticeText::Mode mode, qsizetype limit, TextDecoder::Encoding force)
    : m_decoder(force, mode == PracticeText::Mode::English ? TextDecoder::Wanted::English : TextDecoder::Wanted::All)
    , m_collector(mode, limit)
{
}

TextReader::~TextReader() = default;

// A file line ends at CR, LF or CR LF, and at a form feed or vertical tab (a page break, as
// between the pages of an RFC); a last line without a break is still a line, but a break at the
// very end starts none.
void TextReader::split(QStringView text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // LF, VT, FF and CR are the four characters from 0x0A to 0x0D.
        if (c > u'\r' || c < u'\n')
            continue;
        // In "a\r\nb" the CR has already ended the line, so the LF right behind it ends none; this
        // holds too when the LF opens the next piece. The test i == start is needed because
        // m_afterCr stays set while characters are passed over: in "\rx\n" the LF does end the
        // line of x.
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
    // Non-blocking, so that a named pipe or a device can't hang the window on open.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return unreadable(reasonFor(errno));
    struct stat info = {};
    if (::fstat(fd.get(), &info) != 0)
        return unreadable(reasonFor(errno));
    // Opening a folder read-only succeeds, so it has to be told apart here.
    if (S_ISDIR(info.st_mode))
        return unreadable(reasonFor(EISDIR));
    if (!S_ISREG(info.st_mode))
        return unreadable(QStringLiteral("这不是普通文件，而是管道、设备或套接字"));

    Result result;
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    TextReader reader(mode, limit);
    TextReader::Status status = TextReader::Status::More;
    while (status == TextReader::Status::More) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n < 0) {
            // A signal interrupted the read before any byte arrived; the same read is tried again.
            if (errno == EINTR)
                continue;
            return unreadable(reasonFor(errno));
        }
        result.bytesRead += n;
        status = n == 0 ? reader.finish() : reader.feed(QByteArrayView(buffer.constData(), n));
        // Also called after the final read of zero bytes. Cancelling wins even if the reader has
        // just become full, and the text collected so far is dropped.
        if (progress && !progress(result.bytesRead, info.st_size)) {
            result.status = Result::Status::Cancelled;
            return result;
        }
    }
    result.encoding = reader.encoding();
    // Without the codec the stream decoder appends nothing, and the file would pass for one with
    // missing or no usable text.
    if (result.encoding == TextDecoder::Encoding::Gb18030 && !TextDecoder::gb18030Available())
        return unreadable(QStringLiteral("这个程序所用的 Qt 不能解码 GB18030（GBK）文本"));
    result.skippedBytes = reader.skippedBytes();
    result.text = reader.text();
    result.status = result.text.isEmpty() ? Result::Status::NoUsableText : Result::Status::Loaded;
    return result;
}

}  // namespace TextFile
