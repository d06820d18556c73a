#pragma once

#include <QChar>
#include <QString>

// What to tell a typist whose wrong character is the half- or full-width twin of the one asked
// for: the commonest slip in Chinese typing, an input method left in half-width punctuation mode.
// Empty where the two are right, or not twins.
QString widthHint(QChar reference, QChar typed);
