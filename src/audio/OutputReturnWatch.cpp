/*
 * Reports a returned output once, then disarms; the device is asked only while watching.
 */
#include "audio/OutputReturnWatch.h"

namespace sw {

bool OutputReturnWatch::outputReturned()
{
    if (!m_watching || m_device.deviceCount() <= 0)
        return false;
    m_watching = false;
    return true;
}

} // namespace sw
