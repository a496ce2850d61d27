#pragma once

#include "util/Worker.h"

namespace sw {

class SdsDriver;

// Sends one sample: the dump header, then the data packets, each after the previous one was
// acknowledged (closed loop) or reported sent (open loop); CANCEL when aborted.
class SampleSendWorker final : public Worker {
public:
    SampleSendWorker(MainThread& mainThread, SdsDriver& driver);

protected:
    void execute() override;
    void onTerminate() override;

private:
    SdsDriver& m_driver;
};

} // namespace sw
