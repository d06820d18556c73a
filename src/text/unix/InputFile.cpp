/*
 * Opens a path read-only, accepts it only if it is a regular file, and hands out its bytes
 * unconverted through read(). A failed open() or read() leaves its cause in m_reason. The
 * descriptor stays in m_handle until close(), which the destructor and the next open() also call.
 */
#include "text/InputFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reasonFor(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return InputFile::missingReason();
    case EACCES:
    case EPERM:
        return InputFile::deniedReason();
    case EISDIR:
        return InputFile::folderReason();
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace

InputFile::~InputFile()
{
    close();
}

void InputFile::close()
{
    // 0 is a valid descriptor, so only a negative handle means closed.
    if (m_handle >= 0)
        ::close(int(m_handle));
    m_handle = -1;
}

bool InputFile::open(const QString& path)
{
    close();
    // Non-blocking, so that a named pipe or a device can't hang the window on open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_reason = reasonFor(errno);
        return false;
    }
    m_handle = fd;
    struct stat info = {};
    // Asks the open descriptor, not the path, so the file checked is the one read. A folder opens
    // read-only without an error and is turned away here.
    if (::fstat(fd, &info) != 0)
        m_reason = reasonFor(errno);
    else if (S_ISDIR(info.st_mode))
        m_reason = folderReason();
    else if (!S_ISREG(info.st_mode))
        m_reason = specialReason();
    else {
        m_size = info.st_size;
        return true;
    }
    close();
    return false;
}

qint64 InputFile::read(char* data, qint64 capacity)
{
    for (;;) {
        const ssize_t n = ::read(int(m_handle), data, size_t(capacity));
        if (n >= 0)
            return n;
        // A signal before any byte arrived: try again. The end of the file has already returned 0
        // above.
        if (errno != EINTR) {
            m_reason = reasonFor(errno);
            return -1;
        }
    }
}
