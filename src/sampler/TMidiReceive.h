#pragma once

#include "util/Worker.h"

namespace sw {

class TSDSDriver;

// Receives one sample: sends the dump request when one is wanted, then follows the packets
// the input handler stores until the announced length has arrived or the transfer is
// aborted.
class TMidiReceive final : public Worker {
public:
    TMidiReceive(MainThread& mainThread, TSDSDriver& driver);

protected:
    void Execute() override;
    void OnTerminate() override;

private:
    void receive();

    TSDSDriver& m_driver;
    bool m_failed = false;
};

} // namespace sw
