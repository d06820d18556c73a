// How many files of an encoding corpus (scripts/encoding-corpus.py) read as their authors wrote
// them, with ICU's detector (the program's) and with uchardet's in its place, and how long the
// decision takes. With --check, exits 1 where a file written in GBK or GB18030 is read otherwise.
//   bench_encodings CORPUS [--check]

#include "text/EncodingDetector.h"
#include "text/TextDecoder.h"
#include "text/TextFile.h"
#include "text/Utf8Judgement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>

#include <cstdio>
#include <cstring>
#include <memory>
#include <uchardet.h>

namespace {

// Matches uchardet's charset name against a fixed table, ignoring case. Several names share one
// result: UHC counts as EUC-KR, and ISO-8859-1 and ISO-8859-15 count as Windows-1252. A name
// outside the table gives Encoding::Unknown, which uchardetDetector turns into an empty list of
// verdicts.
Encoding fromUchardetName(const char* name)
{
    struct Name {
        const char* uchardet;
        Encoding encoding;
    };
    static constexpr Name names[] = {
        {"GB18030", Encoding::Gb18030},
        {"BIG5", Encoding::Big5},
        {"SHIFT_JIS", Encoding::ShiftJis},
        {"EUC-JP", Encoding::EucJp},
        {"EUC-KR", Encoding::EucKr},
        {"UHC", Encoding::EucKr},
        {"WINDOWS-1252", Encoding::Windows1252},
        {"ISO-8859-1", Encoding::Windows1252},
        {"ISO-8859-15", Encoding::Windows1252},
        {"WINDOWS-1250", Encoding::Windows1250},
        {"ISO-8859-2", Encoding::Iso8859_2},
        {"WINDOWS-1251", Encoding::Windows1251},
        {"ISO-8859-5", Encoding::Iso8859_5},
        {"KOI8-R", Encoding::Koi8R},
        {"WINDOWS-1253", Encoding::Windows1253},
        {"ISO-8859-7", Encoding::Iso8859_7},
        {"WINDOWS-1254", Encoding::Windows1254},
        {"ISO-8859-9", Encoding::Iso8859_9},
    };
    for (const Name& n : names) {
        if (qstricmp(n.uchardet, name) == 0)
            return n.encoding;
    }
    return Encoding::Unknown;
}

// uchardet names one encoding and no confidence: taken as sure.
QList<DetectorVerdict> uchardetDetector(QByteArrayView bytes)
{
    // Owned with uchardet_delete as deleter, so the early return below frees the detector too.
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(uchardet_new(),
                                                                                                  uchardet_delete);
    QList<DetectorVerdict> verdicts;
    if (uchardet_handle_data(detector.get(), bytes.data(), size_t(bytes.size())) != 0)
        return verdicts;
    // Must come between the last data and uchardet_get_charset: it tells uchardet that the input
    // is complete, so that it settles on a charset.
    uchardet_data_end(detector.get());
    const Encoding encoding = fromUchardetName(uchardet_get_charset(detector.get()));
    if (encoding != Encoding::Unknown)
        verdicts.append({encoding, 100});
    return verdicts;
}

// Decodes a whole file with the given detector, starting from Encoding::Unknown so that the
// encoding is still to be decided. The bytes go in as slices of TextFile::chunkSize, the last one
// cut to what remains: two and a half chunks make three calls. finish() must follow the last
// slice, as its text is part of the result; for an empty file it is the only call.
QString decode(const QByteArray& bytes, EncodingDetector detector)
{
    TextDecoder decoder(Encoding::Unknown, nullptr, detector);
    QString text;
    for (qsizetype i = 0; i < bytes.size(); i += TextFile::chunkSize)
        text += decoder.decode(QByteArrayView(bytes).sliced(i, std::min(TextFile::chunkSize, bytes.size() - i)));
    text += decoder.finish();
    return text;
}

// Counts for one folder of the corpus. In the arrays, index 0 is ICU and index 1 is uchardet, the
// order of detectors in main, and the printed columns rely on it.
struct Tally {
    int files = 0;
    int right[2] = {0, 0};
    int large = 0;  // files of 1 KiB or more
    int largeRight[2] = {0, 0};
    qint64 nanoseconds[2] = {0, 0};
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_encodings CORPUS [--check]\n");
        return 2;
    }
    const bool check = argc > 2 && std::strcmp(argv[2], "--check") == 0;
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    const EncodingDetector detectors[2] = {icuDetector, uchardetDetector};
    QMap<QString, Tally> tallies;
    QStringList flipped;
    QStringList validUtf8;
    int uchardetFlipped = 0;  // valid UTF-8 ones included
    for (const QString& folder : corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(corpus.filePath(folder));
        // Only folders whose names start with a lower-case "gb" take part in the misread counts
        // and so in --check.
        const bool gb = folder.startsWith(QLatin1String("gb"));
        // The entry is made before any file is read, so a folder without .txt files still gets a
        // row of zeros.
        Tally& tally = tallies[folder];
        for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            // The expected text lies beside each sample: a.txt is compared with a.utf8. If either
            // cannot be opened the whole run ends with 1, with or without --check.
            QFile truthFile(dir.filePath(name.chopped(4) + QStringLiteral(".utf8")));
            if (!file.open(QIODevice::ReadOnly) || !truthFile.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "bench_encodings: cannot read %s\n", qPrintable(file.fileName()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            const QString truth = QString::fromUtf8(truthFile.readAll());
            ++tally.files;
            const bool large = bytes.size() >= 1024;
            tally.large += large;
            for (int d = 0; d < 2; ++d) {
                QElapsedTimer timer;
                timer.start();
                const QString text = decode(bytes, detectors[d]);
                // The time covers the whole decode, not the detector alone; the comparison with
                // the truth is left out.
                tally.nanoseconds[d] += timer.nsecsElapsed();
                // The whole text must match: one differing character makes the file count as
                // misread.
                if (text == truth) {
                    ++tally.right[d];
                    tally.largeRight[d] += large;
                } else if (gb && d == 1) {
                    ++uchardetFlipped;
                } else if (gb) {
                    // Bytes that are valid UTF-8 throughout are read as UTF-8 (the rule, and what
                    // nearly every such file is): GBK by chance, as 谢谢 is.
                    const Utf8Count utf8 = countUtf8(bytes);
                    // Reached only for ICU's pass. In GBK 谢谢 is D0 BB D0 BB, two valid two-byte
                    // UTF-8 sequences with no stray byte, so such a file goes to validUtf8 and
                    // cannot fail --check.
                    if (utf8.strayBytes == 0 && utf8.validSequences > 0)
                        validUtf8 << dir.filePath(name);
                    else
                        flipped << dir.filePath(name);
                }
            }
        }
    }

    std::printf("%-24s %6s %14s %14s %6s %14s %14s %11s %9s\n", "written as", "files", "read right ICU", "uchardet",
                "≥1 KiB", "right ICU", "uchardet", "ms/file ICU", "uchardet");
    Tally all;
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it) {
        const Tally& t = it.value();
        // The divisor is at least 1, so a folder with no files, or none of 1 KiB, prints 0.0%
        // instead of dividing by zero.
        const auto share = [](int part, int whole) { return 100.0 * part / std::max(1, whole); };
        std::printf("%-24s %6d %8d %5.1f%% %8d %5.1f%% %6d %8d %5.1f%% %8d %5.1f%% %11.3f %9.3f\n",
                    qPrintable(it.key()), t.files, t.right[0], share(t.right[0], t.files), t.right[1],
                    share(t.right[1], t.files), t.large, t.largeRight[0], share(t.largeRight[0], t.large),
                    t.largeRight[1], share(t.largeRight[1], t.large), t.nanoseconds[0] / 1e6 / std::max(1, t.files),
                    t.nanoseconds[1] / 1e6 / std::max(1, t.files));
        all.files += t.files;
        for (int d = 0; d < 2; ++d) {
            all.right[d] += t.right[d];
            all.nanoseconds[d] += t.nanoseconds[d];
        }
    }
    // Each file weighs the same whatever its folder: 10 of 10 right in one and 0 of 90 in another
    // give 10%, not 50%.
    std::printf("%-24s %6d %8d %5.1f%% %8d %5.1f%%\n", "all", all.files, all.right[0],
                100.0 * all.right[0] / std::max(1, all.files), all.right[1],
                100.0 * all.right[1] / std::max(1, all.files));
    std::printf("GBK or GB18030 files that are valid UTF-8 throughout, read as UTF-8: %lld\n",
                static_cast<long long>(validUtf8.size()));
    for (const QString& path : validUtf8.mid(0, 3))
        std::printf("  %s\n", qPrintable(path));
    // uchardet's misreads were counted without the UTF-8 test, so the validUtf8 files are taken
    // off here: 12 misread with 5 such files prints 7.
    std::printf("GBK or GB18030 files read as something else: ICU %lld, uchardet %lld\n",
                static_cast<long long>(flipped.size()), static_cast<long long>(uchardetFlipped - validUtf8.size()));
    for (const QString& path : flipped.mid(0, 20))
        std::printf("  %s\n", qPrintable(path));
    // Only ICU's misreads in flipped decide the exit code; uchardet's results and the validUtf8
    // files never do.
    return check && !flipped.isEmpty() ? 1 : 0;
}
