/*
 * Sends one sample as a header, full packets and a shorter last packet if words remain, waiting on
 * the driver after each. An abort stops further packets and sends a cancel instead of running the
 * chained follow-up.
 */
#include "sampler/SampleSendWorker.h"

#include "sampler/SdsDriver.h"
#include "util/Rounding.h"

namespace sw {

SampleSendWorker::SampleSendWorker(MainThread& mainThread, SdsDriver& driver)
    : Worker(mainThread)
    , m_driver(driver)
{
}

void SampleSendWorker::execute()
{
    SdsDriver& d = m_driver;
    const std::uint32_t words = d.wordsToSend();
    // The header carries the sample period in nanoseconds: 44100 Hz gives 22676.
    const std::uint32_t period
        = static_cast<std::uint32_t>(roundHalfEven64(1e9 / double(d.m_sampleRate)));

    d.setProceed(false);
    d.send(SdsMessage::header(d.cc(), d.m_sampleNumber, period, words), true);
    d.waitForProceed();

    std::uint8_t kk = 0;
    std::int16_t block[SdsMessage::kWordsPerPacket];
    auto sendPacket = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            block[i] = d.nextWord();
        const SdsMessage::Bytes packet = SdsMessage::packet(d.cc(), kk, block, count);
        kk = (kk + 1) & 0x7F;
        if (!d.m_abort) {
            // Cleared before sending, because an answer may arrive before the wait begins and
            // clearing later would erase it.
            d.setProceed(false);
            d.send(packet, true);
            d.waitForProceed();
        }
    };
    const std::uint32_t fullPackets = words / SdsMessage::kWordsPerPacket;
    while (d.m_packetsSent < fullPackets && !d.m_abort) {
        sendPacket(SdsMessage::kWordsPerPacket);
        ++d.m_packetsSent;
    }
    if (words % SdsMessage::kWordsPerPacket > 0 && !d.m_abort)
        sendPacket(words % SdsMessage::kWordsPerPacket);

    if (d.m_abort) {
        // The number was already advanced for the last packet built, so the cancel carries the one
        // after it.
        d.send(SdsMessage::handshake(d.cc(), SdsMessage::kCancel, kk), false);
        return;
    }
    if (d.m_chained && d.m_afterSend)
        synchronize(d.m_afterSend);
}

void SampleSendWorker::onTerminate()
{
    m_driver.endOfSend();
}

} // namespace sw
