#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
// windows.h makes MessageBox a macro, the name of the program's own box class.
#undef MessageBox
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

// Writes a fixture file and returns its path; a test can't go on without it.
inline QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// A named pipe with no writer, where a blocking open or read would never return: in `folder` on
// Unix, in the pipe namespace on Windows (the pipe lasts as long as the test). Empty if none could
// be made.
inline QString makePipe(const QString& folder, const QString& name)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    const QString path =
        QStringLiteral("\\\\.\\pipe\\clavorin-%1-%2").arg(QCoreApplication::applicationPid()).arg(name);
    const HANDLE pipe = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(path.utf16()), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    return pipe == INVALID_HANDLE_VALUE ? QString() : path;
#else
    const QString path = QDir(folder).filePath(name);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
#endif
}

// A device, which reads as an endless stream or blocks.
inline QString devicePath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\\\\.\\NUL");
#else
    return QStringLiteral("/dev/zero");
#endif
}

#ifdef Q_OS_WIN
// While one of these lives, the file is open in another handle that shares it with no one, as an
// editor or a spreadsheet holds a file it has open.
class LockedFile {
public:
    explicit LockedFile(const QString& path)
        : m_handle(CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                               GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))
    {
        if (m_handle == INVALID_HANDLE_VALUE)
            qFatal("cannot lock %s", qPrintable(path));
    }
    ~LockedFile() { CloseHandle(m_handle); }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

private:
    HANDLE m_handle;
};
#else
// Root reads every file whatever its permissions: while one of these lives, a test that runs as
// root runs as nobody.
class AsNobody {
public:
    AsNobody()
        : m_wasRoot(::geteuid() == 0)
    {
        if (m_wasRoot && ::seteuid(65534) != 0)
            qFatal("cannot become nobody");
    }
    ~AsNobody()
    {
        if (m_wasRoot && ::seteuid(0) != 0)
            qFatal("cannot become root again");
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;

private:
    bool m_wasRoot;
};
#endif
