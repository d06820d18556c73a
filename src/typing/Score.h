#pragma once

#include "text/PracticeText.h"

#include <QString>
#include <QStringList>

// The figures of a run, from the lines in play and two clock readings in whole seconds.
struct Score {
    int typed = 0;       // characters typed, right or wrong
    int correct = 0;     // characters equal to the reference character above them
    float accuracy = 0;  // percent, rounded to two places
    qint64 elapsed = 0;  // seconds
    int speed = 0;       // characters a minute, scaled by the accuracy
};

Score computeScore(const QStringList& references, const QStringList& typed, qint64 runStart, qint64 now);

// One line of text with the figures, as the caption and the result box show it.
QString resultText(const Score& score, PracticeText::Mode mode);
