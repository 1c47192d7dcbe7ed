#include "core/store/FileSwap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace orv::store {

namespace {

QString native(const QString& p)
{
    return QDir::toNativeSeparators(p);
}

Message swapError(const QString& what, const QString& path)
{
    return Message::error(QStringLiteral("%1 %2 (%3).").arg(what, native(path), QString::fromLocal8Bit(strerror(errno))));
}

// Flushes a folder's entries, so that renames in it reach the disk.
void syncDir(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString planPath(const QString& dataDir)
{
    return QDir(dataDir).filePath(QString::fromLatin1(kSwapPlanFileName));
}

// A path inside dataDir is kept relative, so a folder moved after a crash still
// finishes its swap.
QString planName(const QDir& data, const QString& path)
{
    const QString rel = data.relativeFilePath(path);
    return rel.startsWith(QLatin1String("..")) ? QFileInfo(path).absoluteFilePath() : rel;
}

QString fromPlanName(const QDir& data, const QString& name)
{
    return QDir::isAbsolutePath(name) ? name : data.filePath(name);
}

// Puts one staged file in place; nothing to do when it is already there (the
// staged file is gone). Safe to repeat after a crash at any point.
Status placeOne(const SwapItem& item)
{
    if (!QFileInfo::exists(item.staged))
        return Status::success();
    const QByteArray from = QFile::encodeName(item.staged);
    const QByteArray to = QFile::encodeName(item.target);
    // A journal beside the old table file belongs to the old file: played back
    // into the new one it would damage it.
    if (item.target.endsWith(QLatin1String(".FF2"), Qt::CaseInsensitive))
        QFile::remove(item.target + QStringLiteral("-journal"));
    if (::rename(from.constData(), to.constData()) == 0)
        return Status::success();
    if (errno != EXDEV)
        return swapError(QStringLiteral("The file could not be put in place:"), item.target);
    // Another file system (a settings folder elsewhere): copy beside the target,
    // flush, then rename over it.
    const QString tmp = item.target + QStringLiteral(".swap-tmp");
    QFile::remove(tmp);
    if (!QFile::copy(item.staged, tmp))
        return swapError(QStringLiteral("The file could not be copied to"), tmp);
    if (Status st = syncFile(tmp); !st)
        return st;
    if (::rename(QFile::encodeName(tmp).constData(), to.constData()) != 0)
        return swapError(QStringLiteral("The file could not be put in place:"), item.target);
    syncDir(QFileInfo(item.target).absolutePath());
    QFile::remove(item.staged);
    return Status::success();
}

Status carryOut(const QString& dataDir, const QList<SwapItem>& items)
{
    QStringList dirs;
    for (const SwapItem& item : items) {
        if (Status st = placeOne(item); !st)
            return st;
        const QString d = QFileInfo(item.target).absolutePath();
        if (!dirs.contains(d))
            dirs << d;
    }
    for (const QString& d : dirs)
        syncDir(d);
    // Every file is in place: the plan has served.
    QFile::remove(planPath(dataDir));
    syncDir(dataDir);
    return Status::success();
}

void removeStagingFolders(const QString& dataDir)
{
    const QDir dir(dataDir);
    const QStringList left =
        dir.entryList({QString::fromLatin1(kStagingPrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : left)
        QDir(dir.filePath(name)).removeRecursively();
}

}  // namespace

Result<QString> makeStagingFolder(const QString& dataDir)
{
    const QString name = QString::fromLatin1(kStagingPrefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString path = QDir(dataDir).filePath(name);
    if (!QDir().mkpath(path))
        return Message::error(QStringLiteral("The folder %1 could not be created.\r\r"
                                             "Check that the data folder is writable and has free space.")
                                  .arg(native(path)));
    return path;
}

Status syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return swapError(QStringLiteral("The file could not be opened:"), path);
    const int rc = ::fdatasync(fd);
    ::close(fd);
    if (rc != 0)
        return swapError(QStringLiteral("The file could not be written to the disk:"), path);
    return Status::success();
}

Status swapFiles(const QString& dataDir, const QString& stagingDir, const QList<SwapItem>& items)
{
    const QDir data(dataDir);
    QByteArray plan("ORVSWAP1\n");
    for (const SwapItem& item : items) {
        if (!QFileInfo(item.staged).isFile())
            return Message::error(QStringLiteral("The file %1 is missing.").arg(native(item.staged)));
        plan += planName(data, item.staged).toUtf8() + '\t' + planName(data, item.target).toUtf8() + '\n';
    }
    plan += "END\n";
    syncDir(stagingDir);
    // The plan is complete on the disk before its name appears.
    const QString tmp = planPath(dataDir) + QStringLiteral(".tmp");
    {
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(plan) != plan.size() || !f.flush()) {
            f.close();
            QFile::remove(tmp);
            return Message::error(QStringLiteral("The file %1 could not be written.\r\r"
                                                 "Check that the data folder is writable and has free space.")
                                      .arg(native(tmp)));
        }
        ::fdatasync(f.handle());
    }
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(planPath(dataDir)).constData()) != 0) {
        QFile::remove(tmp);
        return swapError(QStringLiteral("The file could not be written:"), planPath(dataDir));
    }
    syncDir(dataDir);
    Status st = carryOut(dataDir, items);
    if (st)
        QDir(stagingDir).removeRecursively();
    return st;
}

Status finishPendingSwap(const QString& dataDir)
{
    const QDir data(dataDir);
    // A plan never decided; looked for first, so an ordinary open removes nothing.
    if (const QString undecided = planPath(dataDir) + QStringLiteral(".tmp"); QFileInfo::exists(undecided))
        QFile::remove(undecided);
    QFile f(planPath(dataDir));
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return swapError(QStringLiteral("The file could not be read:"), f.fileName());
        const QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        // The plan is written whole before it gets its name; one without its
        // header and end line is not ours and is left for the user to look at.
        if (lines.value(0) != "ORVSWAP1" || !lines.contains("END"))
            return Message::error(QStringLiteral("The file %1 is not readable.\r\r"
                                                 "Remove it once the table files have been checked.")
                                      .arg(native(f.fileName())));
        QList<SwapItem> items;
        for (const QByteArray& line : lines) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() == 2)
                items.append({fromPlanName(data, QString::fromUtf8(parts[0])), fromPlanName(data, QString::fromUtf8(parts[1]))});
        }
        if (Status st = carryOut(dataDir, items); !st)
            return st;
    }
    removeStagingFolders(dataDir);
    return Status::success();
}

}  // namespace orv::store
