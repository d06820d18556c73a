#include "text/InputFile.h"

#include <QDir>

#include <windows.h>

namespace {

QString reasonFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return InputFile::missingReason();
    case ERROR_ACCESS_DENIED:
        return InputFile::deniedReason();
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("另一个程序正在使用这个文件");
    default:
        break;
    }
    // The system's own words, in the user's language.
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    QString reason =
        length > 0 ? QString::fromWCharArray(text, int(length)).trimmed() : QStringLiteral("错误 %1").arg(error);
    LocalFree(text);
    // The sentence ends where the message box's does.
    while (reason.endsWith(u'.') || reason.endsWith(u'。'))
        reason.chop(1);
    return reason;
}

HANDLE handleOf(std::intptr_t value)
{
    return reinterpret_cast<HANDLE>(value);
}

}  // namespace

InputFile::~InputFile()
{
    close();
}

void InputFile::close()
{
    if (m_handle != -1)
        CloseHandle(handleOf(m_handle));
    m_handle = -1;
}

bool InputFile::open(const QString& path)
{
    close();
    // Wide names open any file, whatever the ANSI code page can spell; the bytes come as they are
    // on disk (no text mode, which would end the file at a 0x1A byte and drop carriage returns).
    // Shared for writing and deleting too: an editor that has the text open keeps working.
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        m_reason = folderReason();
        return false;
    }
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_reason = reasonFor(GetLastError());
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    // A pipe or a console would block a read; only files on disk are texts.
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK)
        m_reason = specialReason();
    else if (!GetFileSizeEx(file, &size))
        m_reason = reasonFor(GetLastError());
    else {
        m_size = size.QuadPart;
        return true;
    }
    close();
    return false;
}

qint64 InputFile::read(char* data, qint64 capacity)
{
    DWORD n = 0;
    if (!ReadFile(handleOf(m_handle), data, DWORD(std::min<qint64>(capacity, 1 << 30)), &n, nullptr)) {
        m_reason = reasonFor(GetLastError());
        return -1;
    }
    return n;
}
