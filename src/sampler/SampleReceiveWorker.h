#pragma once

#include "util/Worker.h"

namespace sw {

class SdsDriver;

// Receives one sample: sends the dump request when one is wanted, then follows the packets
// the input handler stores until the announced length has arrived or the transfer is
// aborted.
class SampleReceiveWorker final : public Worker {
public:
    SampleReceiveWorker(MainThread& mainThread, SdsDriver& driver);

protected:
    void execute() override;
    void onTerminate() override;

private:
    void receive();

    SdsDriver& m_driver;
    bool m_failed = false;
};

} // namespace sw
