#pragma once

namespace kestrin {

// Frame intervals in seconds for common frame rates, as the literals below (cut after four
// decimals, not recomputed from the rate).
struct FrameIntervals
{
    static constexpr double frameInterval12 = 0.0833;
    static constexpr double frameInterval18 = 0.0555;
    static constexpr double frameInterval25 = 0.04;
    static constexpr double frameInterval30 = 0.0333;
    static constexpr double frameInterval40 = 0.025;
    static constexpr double frameInterval50 = 0.02;
    static constexpr double frameInterval60 = 0.0166;
};

} // namespace kestrin
