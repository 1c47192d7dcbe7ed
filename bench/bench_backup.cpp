// Times a backup of a data folder of 500 issues with 25 years of daily prices
// (the nine table files and the settings files) against Debian's Info-ZIP "zip"
// on the same files at the same compression level (6, both programs' default),
// in the same run, the two sides alternating: zip first on even runs, ours first
// on odd runs. Our archive is written to a temporary name, flushed to the disk
// and renamed over the previous one; the zip side is given the same flush of its
// archive, so both figures include making the archive durable. Minimum and
// median of each side and the ratios are printed.
//
// Usage: bench_backup [issues] [runs]   (default 500 issues, 5 runs)
#include "BenchData.h"
#include "RawBaseline.h"

#include "core/backup/Backup.h"
#include "core/store/FileSwap.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace orv;
using namespace orvbench;

namespace {

// The processor time of the finished child processes so far, in milliseconds.
double childCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int issues = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QString zipProgram = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zipProgram.isEmpty()) {
        std::fprintf(stderr, "bench_backup: the zip program is not installed\n");
        return 1;
    }
    QTemporaryDir tmp;
    const QString data = makeBenchDataPath(tmp);
    fillBenchPrices(data, issues);
    const QString user = tmp.filePath(QStringLiteral("user"));
    QDir().mkpath(user);
    for (const char* name : {"ORV.cfg", "ORV.ini", "ORVDataPaths.ini"}) {
        QFile f(QDir(user).filePath(QLatin1String(name)));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(2544, 'c'));
    }
    const QStringList files = backup::backupSources(data, user);
    qint64 bytes = 0;
    for (const QString& f : files)
        bytes += QFileInfo(f).size();
    std::printf("%d issues: %lld files, %.1f MB\n", issues, (long long)files.size(), double(bytes) / 1e6);

    const QString ours = tmp.filePath(QStringLiteral("ORVDataBackupNow01.zip"));
    const QString theirs = tmp.filePath(QStringLiteral("zip-out.zip"));
    Timed t_ours, t_zip;
    qint64 sizeOurs = 0, sizeZip = 0;
    for (int round = 0; round < runs; ++round) {
        alternate(
            round,
            [&] {
                // zip runs as a child process: its processor time is the
                // children's, added to ours for the same run.
                const double children = childCpuMs();
                t_zip.run([&] {
                    QFile::remove(theirs);
                    QProcess p;
                    p.start(zipProgram, QStringList{QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-6"), theirs} + files);
                    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
                        std::fprintf(stderr, "zip failed\n");
                        std::exit(1);
                    }
                    (void)store::syncFile(theirs);
                });
                t_zip.cpu.ms.back() += childCpuMs() - children;
                sizeZip = QFileInfo(theirs).size();
            },
            [&] {
                t_ours.run([&] {
                    if (const Status st = backup::writeArchive(ours, files, 6); !st) {
                        std::fprintf(stderr, "backup failed: %s\n", qPrintable(st.message().text));
                        std::exit(1);
                    }
                });
                sizeOurs = QFileInfo(ours).size();
            });
    }
    std::printf("archive sizes: ours %.1f MB, zip %.1f MB\n", double(sizeOurs) / 1e6, double(sizeZip) / 1e6);
    printTimed("backup (writeArchive)", t_ours);
    printTimed("zip -6 -j + flush", t_zip);
    printRatios("ours / zip", t_ours, t_zip);
    return 0;
}
