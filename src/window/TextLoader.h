#pragma once

#include "text/PracticeText.h"
#include "text/TextFile.h"

#include <QString>

#include <optional>

class QWidget;
class WindowServices;

// A practice file as the user picks it and the program reads it: the open dialog, the progress
// box while it is read, and what is said of a file that fails or that was read with a fault.
class TextLoader {
public:
    TextLoader(WindowServices& services, QWidget* window);

    struct Loaded {
        TextFile::Result file;
        QString shownPath;  // as the user knows it: C:\… on Windows
    };
    // Asks for a file of `mode`'s texts and reads the first `wanted` characters the mode keeps;
    // nothing where the user cancelled, or where the file can't be used, which is said.
    std::optional<Loaded> pick(PracticeText::Mode mode, qsizetype wanted);
    // Said once the text is dealt, not silently mended: the file itself has a fault the user may
    // want to know of, or was read in an encoding that may be the reason for odd characters.
    void tellOfReading(const Loaded& loaded);

private:
    WindowServices& m_services;
    QWidget* m_window;
    QString m_filter;
    QString m_folder;
};
