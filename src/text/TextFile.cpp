#include "TextFile.h"

#include <QFile>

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

Result unreadable(const QString& reason)
{
    Result result;
    result.status = Result::Status::Unreadable;
    result.reason = reason;
    return result;
}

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

// Splits decoded text into file lines: a line ends at CR, LF or CR LF; a last line without a
// break is still a line, but a break at the very end starts none.
class LineSplitter {
public:
    explicit LineSplitter(PracticeText::Collector& collector)
        : m_collector(collector)
    {
    }

    void feed(QStringView text)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c != u'\r' && c != u'\n')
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

    void finish()
    {
        if (m_lineOpen)
            m_collector.endLine();
    }

private:
    PracticeText::Collector& m_collector;
    bool m_afterCr = false;
    bool m_lineOpen = false;
};

}  // namespace

Result load(const QString& path, PracticeText::Mode mode, qsizetype limit, const Progress& progress)
{
    // Non-blocking, so that a named pipe or a device can't hang the window on open.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return unreadable(reasonFor(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return unreadable(reasonFor(errno));
    if (S_ISDIR(info.st_mode))
        return unreadable(reasonFor(EISDIR));
    if (!S_ISREG(info.st_mode))
        return unreadable(QStringLiteral("这不是普通文件，而是管道、设备或套接字"));

    Result result;
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    TextDecoder::Encoding force = TextDecoder::Encoding::Unknown;
    for (;;) {
        if (::lseek(fd.get(), 0, SEEK_SET) != 0)
            return unreadable(reasonFor(errno));
        TextDecoder decoder(force);
        if (force == TextDecoder::Encoding::Gbk && !TextDecoder::gbkAvailable())
            return unreadable(QStringLiteral("这个程序所用的 Qt 不能解码 GBK 文本"));
        PracticeText::Collector collector(mode, limit);
        LineSplitter lines(collector);
        qint64 done = 0;
        bool notUtf8 = false;
        bool atEnd = false;
        while (!atEnd && !collector.full()) {
            const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return unreadable(reasonFor(errno));
            }
            std::optional<QString> text;
            if (n == 0) {
                atEnd = true;
                text = decoder.finish();
            } else {
                done += n;
                text = decoder.decode(QByteArrayView(buffer.constData(), n));
            }
            if (!text) {
                notUtf8 = true;
                break;
            }
            lines.feed(*text);
            if (progress && !progress(done, info.st_size)) {
                result.status = Result::Status::Cancelled;
                result.bytesRead += done;
                return result;
            }
        }
        result.bytesRead += done;
        if (notUtf8) {
            force = TextDecoder::Encoding::Gbk;
            continue;
        }
        if (atEnd)
            lines.finish();
        result.encoding = decoder.encoding();
        result.text = collector.finish();
        result.status = result.text.isEmpty() ? Result::Status::NoUsableText : Result::Status::Loaded;
        return result;
    }
}

}  // namespace TextFile
