#pragma once
// A progress bar whose Stop is pressed after a given number of steps, for the
// tests of long computations that must end early and say so. It keeps the
// status texts it was shown and the steps it was given.

#include "core/base/Progress.h"

#include <QStringList>

namespace orvtest {

class CancelAfter final : public orv::Progress {
public:
    explicit CancelAfter(int steps) : left_(steps) {}
    void setRange(int) override {}
    void setStatus(const QString& t) override { statuses << t; }
    void step(int) override
    {
        --left_;
        ++steps;
    }
    bool cancelled() const override { return left_ <= 0; }
    QStringList statuses;
    int steps = 0;

private:
    int left_;
};

}  // namespace orvtest
