#pragma once

#include <QColor>

// The program's own colours, whatever the desktop's theme: the window's grey, on which the
// reference lines stand in black; the typing lines, black, with a white caret, each typed character
// green where it is right and red where it is wrong.
namespace LineColours {

inline const QColor windowGrey(0xC0, 0xC0, 0xC0);
inline const QColor referenceText(Qt::black);
inline const QColor typingBackground(Qt::black);
inline const QColor typingText(Qt::white);
inline const QColor right(0, 255, 0);
inline const QColor wrong(255, 0, 0);

}  // namespace LineColours
