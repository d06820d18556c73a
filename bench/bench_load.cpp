// Load time and peak memory of practice files of 1 MB, 100 MB and 1 GB, with usable text at the
// start and with none, for a full 1920 x 1080 grid (29 lines of 261 columns).

#include "ProcessStatus.h"
#include "text/TextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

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
    const QByteArray chinese("敏捷的棕色狐狸跳过了那只懒狗。\n");
    constexpr qsizetype limit = 29 * 261;

    std::printf("%-10s %-22s %10s %12s %12s\n", "size", "content", "mode", "load ms", "peak MiB");
    for (const qint64 mib : {qint64(1), qint64(100), qint64(1024)}) {
        struct Case {
            const char* what;
            const QByteArray& pattern;
            PracticeText::Mode mode;
        };
        for (const Case& c : {Case{"usable text at start", english, PracticeText::Mode::English},
                              Case{"nothing usable", chinese, PracticeText::Mode::English}}) {
            const QString path = dir.filePath(QStringLiteral("bench.txt"));
            if (!generate(path, mib << 20, c.pattern)) {
                std::fprintf(stderr, "bench_load: cannot write %lld MiB\n", static_cast<long long>(mib));
                return 1;
            }
            resetPeakResident();
            const long before = processStatusKiB("VmHWM:");
            QElapsedTimer timer;
            timer.start();
            const TextFile::Result result = TextFile::load(path, c.mode, limit);
            const double ms = timer.nsecsElapsed() / 1e6;
            const long peak = processStatusKiB("VmHWM:");
            std::printf("%-10s %-22s %10s %12.1f %12.1f   (read %lld MiB, status %d, baseline %.1f MiB)\n",
                        qPrintable(QStringLiteral("%1 MiB").arg(mib)), c.what, "English", ms, peak / 1024.0,
                        static_cast<long long>(result.bytesRead >> 20), static_cast<int>(result.status),
                        before / 1024.0);
            QFile::remove(path);
        }
    }
    return 0;
}
