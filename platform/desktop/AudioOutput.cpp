/*
 * Clamps a volume into 0..1; NaN, which std::clamp would pass through, becomes silence.
 */
#include "platform/desktop/AudioOutput.h"

#include <algorithm>
#include <cmath>

namespace platform {

float AudioOutput::clampedVolume(float volume)
{
    if (std::isnan(volume))
        return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

} // namespace platform
