/*
 * Looks up drivers by protocol number; numbers from 6 up are ignored when set and give null when
 * read.
 */
#include "sampler/SamplerDriverTable.h"

namespace sw {

void SamplerDriverTable::set(std::size_t protocol, SamplerDriver* driver)
{
    if (protocol < kSize)
        m_drivers[protocol] = driver;
}

SamplerDriver* SamplerDriverTable::driver(std::size_t protocol) const
{
    return protocol < kSize ? m_drivers[protocol] : nullptr;
}

} // namespace sw
