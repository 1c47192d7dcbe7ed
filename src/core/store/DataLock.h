#pragma once
// The lock that keeps one Orvane (window or command) on a data path at a time.
// It is an operating-system lock (flock) held on ORVData.lck for as long as the
// data path is open, so a lock whose holder died is free by definition: an empty,
// garbled or foreign lock file left by a crash never blocks anyone. The text in
// the file (process id, computer, program) is information for the user only.
// Releasing the lock removes the file.

#include "core/base/Message.h"

#include <QString>

namespace orv::store {

inline constexpr const char* kLockFileName = "ORVData.lck";

class DataLock {
public:
    DataLock() = default;
    ~DataLock() { release(); }
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    // Takes the lock of dir without waiting. Refused with "... is already in use
    // by another Orvane window." while another process (or another DataLock of
    // this process) holds it; any other refusal names the system's reason.
    Status acquire(const QString& dir);
    // Removes the lock file and releases the lock.
    void release();
    bool held() const { return fd_ >= 0; }

    // The refusal given while another holder has the data path.
    static Message inUseMessage(const QString& dir);

private:
    int fd_ = -1;
    QString path_;
};

}  // namespace orv::store
