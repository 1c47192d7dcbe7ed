#pragma once
// Thresholds shared by every computation of holdings, so that a window, a report
// and the command line never disagree about whether a position is open.

namespace orv {

// A holding of fewer shares than this (either sign) is closed: a balance left by
// rounding is not a position.
constexpr double kSharesZero = 0.00005;

}  // namespace orv
