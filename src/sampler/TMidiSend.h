#pragma once

#include "util/Worker.h"

namespace sw {

class TSDSDriver;

// Sends one sample: the dump header, then the data packets, each after the previous one was
// acknowledged (closed loop) or reported sent (open loop); CANCEL when aborted.
class TMidiSend final : public Worker {
public:
    TMidiSend(MainThread& mainThread, TSDSDriver& driver);

protected:
    void Execute() override;
    void OnTerminate() override;

private:
    TSDSDriver& m_driver;
};

} // namespace sw
