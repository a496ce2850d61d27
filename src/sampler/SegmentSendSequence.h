#pragma once

#include "sampler/SamplerDriver.h"
#include "sampler/SendSequencer.h"
#include "util/Worker.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace sw {

struct SampleDocument;

// The send sequence: hands the loop region (region mode) or each of its segments in turn
// (segment mode) to the driver, and sleeps after every sample until the driver wakes it.
// Every driver call runs on the main thread; the thread only works out the spans and waits.
class SegmentSendSequence final : public Worker, public SendSequencer {
public:
    struct Options {
        bool regionMode = false;
        char side = 'L'; // the channel selector, used in split mode
        std::int32_t position = 0; // the dialog's position
        std::int32_t offset = 0; // the profile's
    };

    // `abortFlag` is the transfer dialog's own flag; `finished` runs on the main thread when
    // the sequence has ended.
    SegmentSendSequence(MainThread& mainThread, SampleDocument& document, SamplerDriver& driver,
        Options options, std::atomic<bool>& abortFlag, std::function<void()> finished);

    void resume() override;

protected:
    void execute() override;
    void onTerminate() override;

private:
    void sendRegion();
    void sendSegments();
    void sendSegmentsOfChannel(int channel);
    // Sends one sample and sleeps until the driver is done with it; false when aborted.
    bool send(const SendSampleArgs& args);
    bool aborted();
    void suspend();
    SendSampleArgs sampleArgs(std::uint32_t start, std::uint32_t length) const;

    SampleDocument& m_doc;
    SamplerDriver& m_driver;
    Options m_options;
    std::atomic<bool>& m_abort;
    std::function<void()> m_finished;
    std::uint32_t m_sampleNumber = 0;
    std::string m_name;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_resumed = false;
};

} // namespace sw
