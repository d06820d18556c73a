// Load time and peak memory of practice files of 1 MB, 100 MB and 1 GB, with usable text at the
// start and with none, for a full 1920 x 1080 grid (29 lines of 261 columns); and what deciding
// the encoding costs a 100 KiB text of each kind: reading it as it is, against reading it with its
// encoding given.
//   bench_load [FOLDER] [--decision-only]

#include "ProcessStatus.h"
#include "text/TextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Writes whole blocks until at least size bytes are out, so the file ends on a complete pattern
// and may be longer than asked by less than one block. The pattern must not be empty, as its size
// is a divisor. A short write, as on a full disk, gives false.
bool generate(const QString& path, qint64 size, const QByteArray& pattern)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The block is the most whole patterns that fit in 1 MiB: the English line of 57 bytes is
    // repeated 18,396 times, 1,048,572 bytes. Cutting at exactly 1 MiB could split a multi-byte
    // character at each seam.
    QByteArray block = pattern.repeated(std::max<qsizetype>(1, (1 << 20) / pattern.size()));
    for (qint64 written = 0; written < size; written += block.size()) {
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

// Time of `iconv -f FROM -t UTF-16` on the file: the pace of a plain decoder on this machine.
double iconvMs(const QString& path, const char* from)
{
    const QString command = QStringLiteral("iconv -f %1 -t UTF-16 '%2' >/dev/null 2>&1").arg(QLatin1String(from), path);
    QElapsedTimer timer;
    timer.start();
    // The time includes starting the shell and iconv, which weighs little on large files. A
    // failing or absent iconv gives -1, which main prints as blanks.
    if (std::system(command.toLocal8Bit().constData()) != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

// The median time of reading `bytes` whole in `mode`, in microseconds.
double medianReadUs(const QByteArray& bytes, PracticeText::Mode mode, TextDecoder::Encoding force)
{
    QList<double> times;
    for (int round = 0; round < 41; ++round) {
        QElapsedTimer timer;
        timer.start();
        // A new reader each round, inside the timing: the encoding has to be decided afresh every
        // time, or the rounds after the first would not measure it.
        TextFile::TextReader reader(mode, -1, force);
        for (qsizetype i = 0; i < bytes.size(); i += TextFile::chunkSize)
            reader.feed(QByteArrayView(bytes).sliced(i, std::min(TextFile::chunkSize, bytes.size() - i)));
        reader.finish();
        // Fetching the text is part of the measured work, and comes after finish() so that the end
        // of the input is included.
        const QString text = reader.text();
        times.append(timer.nsecsElapsed() / 1e3);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Reads the same bytes twice over, once with the encoding left Unknown and once with it given. The
// decoding is common to both, so the difference is the price of deciding; where that is tiny,
// noise can make it negative.
void decisionCost()
{
    // Big5 has no codes for many simplified characters, so it needs a text of its own.
    const QString traditional = QStringLiteral("繁體中文測試：這是一段用來測試編碼偵測的文字，內容包括常用的漢字與標點"
                                               "符號。我們希望程式能夠正確地讀出這些字，而不是一堆亂碼。\n");
    const QString simplified = QStringLiteral("敏捷的棕色狐狸跳过了那只懒狗。春眠不觉晓，处处闻啼鸟。\n");
    // The curly quotes and the dash lie in 0x80 to 0x9F in Windows-1252, where ISO-8859-1 has
    // control codes.
    const QString latin = QStringLiteral("“Hello,” she said. It’s a café — naïve, isn’t it? The quick brown fox.\n");
    struct Kind {
        const char* what;
        const char* codec;
        QString text;
        PracticeText::Mode mode;
        TextDecoder::Encoding encoding;
    };
    // GBK bytes are read with Gb18030 given, as GB18030 is a superset of GBK.
    const Kind kinds[] = {
        {"GBK", "GBK", simplified, PracticeText::Mode::Chinese, TextDecoder::Encoding::Gb18030},
        {"UTF-8", "UTF-8", simplified, PracticeText::Mode::Chinese, TextDecoder::Encoding::Utf8},
        {"Big5", "Big5", traditional, PracticeText::Mode::Chinese, TextDecoder::Encoding::Big5},
        {"Windows-1252", "windows-1252", latin, PracticeText::Mode::English, TextDecoder::Encoding::Windows1252},
        {"UTF-16LE, no mark", "UTF-16LE", simplified, PracticeText::Mode::Chinese, TextDecoder::Encoding::Utf16LE},
    };
    std::printf("\n%-20s %12s %12s %12s   %s\n", "100 KiB text", "decided us", "given us", "decision us",
                "goal: decision at most 1000 us");
    for (const Kind& kind : kinds) {
        QStringEncoder encoder(kind.codec);
        const QByteArray line = encoder.encode(kind.text);
        // Only whole lines, so that no character is cut at the end: the simplified line takes 55
        // bytes in GBK and is repeated 1,861 times, 102,355 bytes.
        const QByteArray bytes = line.repeated((100 << 10) / line.size());
        // Alternating, so that both see the same machine.
        double decided = 0;
        double given = 0;
        // Each figure is the mean of three medians of 41 reads.
        for (int round = 0; round < 3; ++round) {
            decided += medianReadUs(bytes, kind.mode, TextDecoder::Encoding::Unknown);
            given += medianReadUs(bytes, kind.mode, kind.encoding);
        }
        std::printf("%-20s %12.1f %12.1f %12.1f\n", kind.what, decided / 3, given / 3, (decided - given) / 3);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    // The decision is measured in memory, so this leaves before any folder or file is made.
    if (argc > 2 && QByteArray(argv[2]) == "--decision-only") {
        decisionCost();
        return 0;
    }
    const QString dirArg = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The folder and what is in it are removed when dir goes out of scope, on the error returns in
    // main as well.
    QTemporaryDir dir(dirArg.isEmpty() ? QDir::tempPath() + QStringLiteral("/clavorin-bench-XXXXXX") : dirArg);
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_load: cannot make a temporary folder\n");
        return 1;
    }
    const QByteArray english("The quick brown fox jumps over the lazy dog; 0123456789.\n");
    const QString chineseText = QStringLiteral("敏捷的棕色狐狸跳过了那只懒狗。\n");
    const QByteArray chinese = chineseText.toUtf8();
    QStringEncoder toGbk("GBK");
    const QByteArray chineseGbk = toGbk(chineseText);
    // The encoder converts only when its result is turned into a QByteArray, so hasError() means
    // something only after the line above. An encoder Qt does not know yields an empty array.
    if (toGbk.hasError() || chineseGbk.isEmpty()) {
        std::fprintf(stderr, "bench_load: this Qt has no GBK codec\n");
        return 1;
    }
    // One full grid, 7,569 characters.
    constexpr qsizetype limit = 29 * 261;

    struct Case {
        const char* what;
        // A reference, so the byte arrays above must outlive the cases.
        const QByteArray& pattern;
        const char* iconvFrom;  // compared with iconv on the largest files
    };
    const Case cases[] = {
        {"usable text at start", english, nullptr},
        {"nothing usable, UTF-8", chinese, "UTF-8"},
        {"nothing usable, GBK", chineseGbk, "GBK"},
    };
    std::printf("%-9s %-22s %-8s %10s %10s %10s %8s   %s\n", "size", "content", "mode", "load ms", "iconv ms", "ratio",
                "peak MiB", "goals: ratio 1.00 at 1 GiB, peak 16 MiB");
    for (const qint64 mib : {qint64(1), qint64(100), qint64(1024)}) {
        for (const Case& c : cases) {
            const QString path = dir.filePath(QStringLiteral("bench.txt"));
            if (!generate(path, mib << 20, c.pattern)) {
                std::fprintf(stderr, "bench_load: cannot write %lld MiB\n", static_cast<long long>(mib));
                return 1;
            }
            // The peak is a high-water mark that would otherwise carry over from the cases before
            // and from the block generate() filled.
            resetPeakResident();
            QElapsedTimer timer;
            timer.start();
            const TextFile::Result result = TextFile::load(path, PracticeText::Mode::English, limit);
            const double ms = timer.nsecsElapsed() / 1e6;
            // Read before iconv is started, and iconv runs in a process of its own, so this is the
            // peak of the load alone.
            const long peak = processStatusKiB("VmHWM:");
            const double iconv = c.iconvFrom && mib >= 100 ? iconvMs(path, c.iconvFrom) : -1;
            // The strings behind qPrintable live until the printf call ends; pointers kept from
            // them beyond it would dangle. A ratio above 1 means the load was slower than iconv.
            std::printf("%-9s %-22s %-8s %10.1f %10s %10s %8.1f   (read %lld MiB, %s)\n",
                        qPrintable(QStringLiteral("%1 MiB").arg(mib)), c.what, "English", ms,
                        iconv > 0 ? qPrintable(QString::number(iconv, 'f', 1)) : "",
                        iconv > 0 ? qPrintable(QString::number(ms / iconv, 'f', 2)) : "", peak / 1024.0,
                        static_cast<long long>(result.bytesRead >> 20),
                        result.status == TextFile::Result::Status::Loaded ? "loaded" : "no usable text");
            // Removed before the next is written, so the disk never has to hold more than one of
            // these files.
            QFile::remove(path);
        }
    }
    decisionCost();
    return 0;
}
