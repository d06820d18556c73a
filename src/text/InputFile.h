#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>

// A practice file opened for reading, its bytes as they are on disk: the operating system's part of
// loading a text (unix/InputFile.cpp, windows/InputFile.cpp). Only regular files open: a folder, a
// pipe or a device is refused with its reason, and nothing on the way can hang the window.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False where the file can't be read; reason() then says why, for the user.
    bool open(const QString& path);
    // The size when it was opened.
    qint64 size() const { return m_size; }
    // Up to `capacity` bytes; 0 at the end of the file, -1 where reading failed (reason()).
    qint64 read(char* data, qint64 capacity);
    QString reason() const { return m_reason; }

    // What the user is told where a file can't be read for these reasons.
    static QString missingReason() { return QStringLiteral("文件不存在"); }
    static QString deniedReason() { return QStringLiteral("没有读取它的权限"); }
    static QString folderReason() { return QStringLiteral("这是一个文件夹，不是文件"); }
    static QString specialReason() { return QStringLiteral("这不是普通文件，而是管道、设备或套接字"); }

private:
    void close();

    std::intptr_t m_handle = -1;
    qint64 m_size = 0;
    QString m_reason;
};
