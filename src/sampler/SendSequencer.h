#pragma once

namespace sw {

// The thread that hands samples to a driver one by one and sleeps while each is sent; the
// driver wakes it when a sample is done.
class SendSequencer {
public:
    virtual ~SendSequencer() = default;
    virtual void resume() = 0;
};

} // namespace sw
