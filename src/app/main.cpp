#include "window/QtWindowServices.h"
#include "window/TypingWindow.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <memory>

// Off by default; QT_LOGGING_RULES="clavorin.startup.debug=true" says when start-up is over, for
// scripts that wait for the program on platforms with nothing to look at (offscreen, minimal).
Q_LOGGING_CATEGORY(lcStartup, "clavorin.startup", QtWarningMsg)

int main(int argc, char* argv[])
{
    // Where Qt would abort with a message about platform plugins, say what is missing.
    if (const QString missing = QtWindowServices::missingDisplay(); !missing.isEmpty()) {
        std::fprintf(stderr, "clavorin: %s\n", qPrintable(missing));
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("clavorin"));
    // Ties the window to its launcher and icon on Wayland and in task bars.
    QApplication::setDesktopFileName(QStringLiteral("org.clavorin.clavorin"));

    // Qt's own dialogs (the file chooser, the buttons of message boxes) in the user's language.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    const std::unique_ptr<QtWindowServices> services = QtWindowServices::create();
    TypingWindow window(*services);
    // The window's icon, once its first frame is on the screen (decoding the images and loading
    // the image plugins would delay it): the frame's and the task bar's sizes, and the large ones
    // window switchers show (Alt+Tab), where the window manager takes them from the window.
    const auto setIcon = [] {
        QIcon icon;
        for (int size : {16, 32, 48, 128})
            icon.addFile(QStringLiteral(":/icons/clavorin-%1.png").arg(size), QSize(size, size));
        QApplication::setWindowIcon(icon);
        qCDebug(lcStartup, "window shown, event loop running");
    };
    window.onFirstFrame(setIcon);
    window.showOnDesktop();
    return QApplication::exec();
}
