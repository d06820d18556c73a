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

// The characters of GB18030's four bytes in `bytes` (read from its start as GB18030) that are
// characters a text has.
qsizetype gb18030FourByteCharacters(QByteArrayView bytes);

// How a reading fares, from 100 down: the detector's confidence in the encoding, less the
// reading's faults per hundred non-ASCII bytes.
int readingScore(QByteArrayView bytes, Encoding encoding, int confidence);

// Another encoding is taken only where the detector gives it at least this confidence (ICU is less
// sure of single-byte text, and its readings' faults tell the rest) and its reading scores this
// much better than GBK's. A single-byte code page needs bytes outside ASCII to be told from GBK:
// one for a Latin one (GBK's bytes read as Latin letters two in a row; a lone byte that makes a GBK
// character with the next needs more confidence), many more for the others, whose letters GBK's
// bytes read as just as well. Chosen on the corpus of
// scripts/encoding-corpus.py: the most files read right with no GBK file read otherwise
// (bench/bench_encodings.cpp).
constexpr int singleByteConfidenceNeeded = 10;
constexpr int lonePairConfidenceNeeded = 40;
constexpr int multiByteConfidenceNeeded = 60;
constexpr int scoreMarginNeeded = 10;
constexpr qsizetype latinBytesNeeded = 1;
constexpr qsizetype otherScriptBytesNeeded = 32;

// The encoding of the judged stretch of a file (from its first non-ASCII byte on), told from its
// first 16 KiB.
Encoding legacyEncoding(QByteArrayView judged, EncodingDetector detector = icuDetector);
