// Load time and peak memory of practice files of 1 MB, 100 MB and 1 GB, with usable text at the
// start and with none, for a full 1920 x 1080 grid (29 lines of 261 columns).

#include "ProcessStatus.h"
#include "text/TextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

bool generate(const QString& path, qint64 size, const QByteArray& pattern)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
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
    if (std::system(command.toLocal8Bit().constData()) != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    const QString dirArg = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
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
    if (toGbk.hasError() || chineseGbk.isEmpty()) {
        std::fprintf(stderr, "bench_load: this Qt has no GBK codec\n");
        return 1;
    }
    constexpr qsizetype limit = 29 * 261;

    struct Case {
        const char* what;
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
            resetPeakResident();
            QElapsedTimer timer;
            timer.start();
            const TextFile::Result result = TextFile::load(path, PracticeText::Mode::English, limit);
            const double ms = timer.nsecsElapsed() / 1e6;
            const long peak = processStatusKiB("VmHWM:");
            const double iconv = c.iconvFrom && mib >= 100 ? iconvMs(path, c.iconvFrom) : -1;
            std::printf("%-9s %-22s %-8s %10.1f %10s %10s %8.1f   (read %lld MiB, %s)\n",
                        qPrintable(QStringLiteral("%1 MiB").arg(mib)), c.what, "English", ms,
                        iconv > 0 ? qPrintable(QString::number(iconv, 'f', 1)) : "",
                        iconv > 0 ? qPrintable(QString::number(ms / iconv, 'f', 2)) : "", peak / 1024.0,
                        static_cast<long long>(result.bytesRead >> 20),
                        result.status == TextFile::Result::Status::Loaded ? "loaded" : "no usable text");
            QFile::remove(path);
        }
    }
    return 0;
}
