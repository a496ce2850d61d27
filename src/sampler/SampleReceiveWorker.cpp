/*
 * Follows a sample reception by waiting on the driver for progress and comparing the words stored
 * with the announced length. Exceptions end the reception with an error prompt, and the failure
 * flag is passed to the driver at termination.
 */
#include "sampler/SampleReceiveWorker.h"

#include "sampler/SdsDriver.h"
#include "util/UserPrompt.h"

namespace sw {

SampleReceiveWorker::SampleReceiveWorker(MainThread& mainThread, SdsDriver& driver)
    : Worker(mainThread)
    , m_driver(driver)
{
}

void SampleReceiveWorker::execute()
{
    try {
        receive();
    } catch (const std::exception&) {
        m_failed = true;
        synchronize([this] { m_driver.m_prompt.error(SdsDriver::kMidiError); });
    }
}

void SampleReceiveWorker::receive()
{
    SdsDriver& d = m_driver;
    // Set before the request goes out, so the mode is in place when the answer comes.
    d.m_receiveMode = true;
    bool more = true;
    if (d.m_requestWanted)
        d.send(SdsMessage::request(d.cc(), d.m_sampleNumber), false);

    std::string text = "Waiting...";
    d.putStatusLater(text);
    do {
        if (!d.waitForProceed())
            break;
        const std::uint32_t words = d.m_bytesStored / 2;
        // The percentage is renewed at packet numbers divisible by five; between them the previous
        // text is shown again.
        if (d.m_lastPacket % 5 == 0)
            text = "Receiving: "
                + SdsDriver::percentText(double(words) / double(d.m_sampleLength) * 100.0);
        d.putStatusLater(text);
        if (words >= d.m_sampleLength)
            more = false;
    } while (more && !d.m_abort);

    // The cancel names the packet after the last one, wrapping within seven bits: after 127 comes
    // 0.
    if (d.m_abort && !d.openLoop())
        d.send(
            SdsMessage::handshake(d.cc(), SdsMessage::kCancel, (d.m_lastPacket + 1) & 0x7F), false);
    d.putStatusLater(SdsDriver::kInactive);
}

void SampleReceiveWorker::onTerminate()
{
    m_driver.endOfReception(m_failed);
}

} // namespace sw
