/*
 * Takes a practice file from the open dialog to usable text. pick() asks for a path, reads the
 * file while reporting progress, and turns each failing status into a message or a silent return,
 * so the caller gets a value only when text was loaded. tellOfReading() is a separate step, run
 * with that value once the caller has dealt the text.
 */
#include "window/TextLoader.h"

#include "window/WindowServices.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The sample texts lie beside the program in the build, and in share/clavorin/examples once
// installed.
QString sampleFolder()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // A program in /usr/bin gives /usr/bin/../share/clavorin/examples, cleaned to
    // /usr/share/clavorin/examples; where that folder doesn't exist, the program's own folder is
    // used.
    const QString installed = programFolder.absoluteFilePath(QStringLiteral("../share/clavorin/examples"));
    return QDir(installed).exists() ? QDir::cleanPath(installed) : programFolder.path();
}

}  // namespace

TextLoader::TextLoader(WindowServices& services, QWidget* window)
    : m_services(services)
    , m_window(window)
    , m_filter(QStringLiteral("*.txt (*.txt)"))
    , m_folder(sampleFolder())
{
}

std::optional<TextLoader::Loaded> TextLoader::pick(PracticeText::Mode mode, qsizetype wanted)
{
    const QString title = QString::fromUtf16(PracticeText::traitsOf(mode).dialogTitle);
    const QString path = m_services.chooseOpenFile(m_window, title, m_filter, m_folder);
    if (path.isEmpty())
        return std::nullopt;
    Loaded loaded{{}, QDir::toNativeSeparators(path)};
    const QString label = QStringLiteral("正在读取 %1 ……").arg(loaded.shownPath);
    loaded.file = TextFile::load(path, mode, wanted, [&](qint64 done, qint64 total) {
        return m_services.progress(m_window, label, done, total);
    });
    // Comes before the switch, so that progress is ended for failed and cancelled reads too, and
    // before a message is shown.
    m_services.finishProgress();

    switch (loaded.file.status) {
    case TextFile::Result::Status::Cancelled:
        return std::nullopt;
    case TextFile::Result::Status::Unreadable:
        m_services.message(m_window, QStringLiteral("无法读取文件“%1”：%2。").arg(loaded.shownPath, loaded.file.reason),
                           BoxIcon::Exclamation);
        return std::nullopt;
    case TextFile::Result::Status::NoUsableText:
        m_services.message(m_window, QStringLiteral("没有可用的文本！"), BoxIcon::Exclamation);
        return std::nullopt;
    case TextFile::Result::Status::Loaded:
        break;
    }
    return loaded;
}

void TextLoader::tellOfReading(const Loaded& loaded)
{
    // At most one message: skipped bytes come before the encoding, and a UTF-8 or GB18030 file
    // with none skipped gets no message.
    if (loaded.file.skippedBytes > 0)
        m_services.message(
            m_window, QStringLiteral("这个 UTF-8 文件中有 %1 个字节不成字符，已跳过。").arg(loaded.file.skippedBytes),
            BoxIcon::Information);
    else if (loaded.file.encoding != Encoding::Utf8 && loaded.file.encoding != Encoding::Gb18030)
        m_services.message(m_window, QStringLiteral("按 %1 编码读取。").arg(displayName(loaded.file.encoding)),
                           BoxIcon::Information);
}
