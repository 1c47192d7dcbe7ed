#include "core/store/DataLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::store {

namespace {

QString native(const QString& p) { return QDir::toNativeSeparators(p); }

Message cannotLock(const QString& dir, int err)
{
    return Message::error(QStringLiteral("The data folder %1 cannot be locked for use:\r%2")
                              .arg(native(dir), QString::fromLocal8Bit(std::strerror(err))));
}

}  // namespace

Message DataLock::inUseMessage(const QString& dir)
{
    return Message::error(QStringLiteral("The data folder %1 is already in use by another Orvane window.\r\r"
                                         "Close that window first, or choose another data folder.")
                              .arg(native(dir)));
}

Status DataLock::acquire(const QString& dir)
{
    release();
    const QString path = QDir(dir).filePath(QString::fromLatin1(kLockFileName));
    const QByteArray p = QFile::encodeName(path);
    // A holder that releases removes the file: when the file we locked is no longer
    // the one under the name, another process may lock a new file, so try again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int createErr = errno;
            // A folder that cannot take a new file (full disk, read-only medium)
            // can still be used when its lock file exists: the lock needs no writing.
            fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return cannotLock(dir, createErr);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK)
                return inUseMessage(dir);
            return cannotLock(dir, err);
        }
        struct stat held {}, named {};
        if (::fstat(fd, &held) != 0 || ::stat(p.constData(), &named) != 0 || held.st_ino != named.st_ino ||
            held.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        path_ = path;
        // Information only; a failed write (full disk) does not weaken the lock.
        const QByteArray info = QByteArray::number(qint64(::getpid())) + '\n' +
                                QSysInfo::machineHostName().toUtf8() + '\n' +
                                QCoreApplication::applicationName().toUtf8() + '\n';
        if (::ftruncate(fd_, 0) == 0) {
            [[maybe_unused]] const ssize_t n = ::pwrite(fd_, info.constData(), size_t(info.size()), 0);
        }
        return Status::success();
    }
    return cannotLock(dir, EBUSY);
}

void DataLock::release()
{
    if (fd_ < 0)
        return;
    // Removed while still locked, so nobody locks the old file after us.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

}  // namespace orv::store
