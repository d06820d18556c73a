#pragma once

#include "text/Encoding.h"

#include <QByteArrayView>
#include <QList>

// The encoding of a text that has no byte-order mark and is neither UTF-8 nor UTF-16/32: GBK (as
// GB18030) unless a detector is confident of another and the GBK reading is worse.

struct DetectorVerdict {
    Encoding encoding = Encoding::Unknown;
    int confidence = 0;  // 0 to 100
};

// A detector's candidates among the encodings read here, most confident first.
using EncodingDetector = QList<DetectorVerdict> (*)(QByteArrayView bytes);

// ICU's charset detection.
QList<DetectorVerdict> icuDetector(QByteArrayView bytes);

// What a reading of `bytes` in `encoding` has that no text has: bytes that decode to nothing,
// characters no one writes (private use, unassigned, C1 controls, the codec's substitute), bytes
// of the ASCII range that the reading takes into other characters (Windows-1252 read as GBK takes
// the letter after each accented one; the trail bytes of a double-byte encoding count alike in
// every double-byte reading), and, read as Windows-1252, Latin letters two in a row (two bytes of
// one character of another encoding).
qsizetype readingFaults(QByteArrayView bytes, Encoding encoding);

// How a reading fares, from 100 down: the detector's confidence in the encoding, less the
// reading's faults per hundred non-ASCII bytes.
int readingScore(QByteArrayView bytes, Encoding encoding, int confidence);

// Another encoding is taken only where the detector gives it at least this confidence (ICU is less
// sure of Latin text, and less often wrong about it) and its reading scores this much better than
// GBK's. Chosen on the corpus of scripts/encoding-corpus.py: the most files read right with no
// GBK file read otherwise (bench/bench_encodings.cpp).
constexpr int singleByteConfidenceNeeded = 40;
constexpr int multiByteConfidenceNeeded = 60;
constexpr int scoreMarginNeeded = 10;

// The encoding of the judged stretch of a file (from its first non-ASCII byte on), told from its
// first 16 KiB.
Encoding legacyEncoding(QByteArrayView judged, EncodingDetector detector = icuDetector);
