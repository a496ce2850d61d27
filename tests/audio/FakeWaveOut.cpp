/*
 * Simulates a sound output without a clock, so buffers move only when the test calls for it. A
 * written header joins a queue, finish() plays the oldest one into a byte record, and reset()
 * moves the whole queue to a second list that waits for delivery. Headers are held by pointer, so
 * they and their data must outlive their stay in either list.
 */
#include "FakeWaveOut.h"

namespace sw::test {

WaveOutDevice::Result FakeWaveOut::productName(int id, std::string& name)
{
    const auto it = names.find(id);
    if (it == names.end())
        return BadDeviceId;
    name = it->second;
    return Ok;
}

WaveOutDevice::Result FakeWaveOut::open(
    int id, const WaveFormat& format, DoneHandler onDone, ErrorHandler onError)
{
    ++opens;
    // A refused open is still counted, but the handlers and format of an earlier open stay as they
    // were.
    if (openResult != Ok)
        return openResult;
    openedId = id;
    openedFormat = format;
    m_onDone = std::move(onDone);
    m_onError = std::move(onError);
    m_open = true;
    m_position = 0;
    return Ok;
}

WaveOutDevice::Result FakeWaveOut::close()
{
    if (!m_open)
        return InvalidHandle;
    // Must come before m_open is cleared, since reset() refuses a closed device. The returns it
    // collects can still be delivered after the close.
    reset();
    m_open = false;
    return Ok;
}

WaveOutDevice::Result FakeWaveOut::prepare(WaveHeader& header)
{
    return prepareHeader(m_open, header);
}

WaveOutDevice::Result FakeWaveOut::unprepare(WaveHeader& header)
{
    return unprepareHeader(m_open, header);
}

WaveOutDevice::Result FakeWaveOut::write(WaveHeader& header)
{
    if (const Result r = checkWritable(m_open, header); r != Ok)
        return r;
    markQueued(header);
    m_queue.push_back(&header);
    m_lengths.push_back(header.length);
    return Ok;
}

void FakeWaveOut::returnHeader(WaveHeader* header)
{
    header->flags.fetch_and(~WaveHeader::kInQueue);
    header->flags.fetch_or(WaveHeader::kDone);
}

WaveOutDevice::Result FakeWaveOut::reset()
{
    if (!m_open)
        return InvalidHandle;
    ++resets;
    if (beforeReset)
        beforeReset();
    for (WaveHeader* h : m_queue) {
        returnHeader(h);
        m_returned.push_back(h);
    }
    m_queue.clear();
    m_position = 0;
    return Ok;
}

void FakeWaveOut::deliver()
{
    std::vector<WaveHeader*> returned;
    // Swapped out first, so a handler that calls reset() adds to a fresh list and not to the one
    // being walked.
    returned.swap(m_returned);
    for (WaveHeader* h : returned) {
        if (m_onDone)
            m_onDone(*h);
    }
}

bool FakeWaveOut::finish()
{
    // One return queue, as a real device has: the returns of a reset arrive first.
    deliver();
    if (m_queue.empty())
        return false;
    WaveHeader* h = m_queue.front();
    // Removed before the handler runs, so the handler may write the same header again.
    m_queue.pop_front();
    m_played.insert(m_played.end(), h->data, h->data + h->length);
    m_position += h->length;
    returnHeader(h);
    if (m_onDone)
        m_onDone(*h);
    return true;
}

int FakeWaveOut::finishAll(int limit)
{
    int n = 0;
    // The limit ends the loop when the handler queues a new buffer for each one returned.
    while (n < limit && finish())
        ++n;
    return n;
}

std::vector<std::uint8_t> FakeWaveOut::queuedBytes() const
{
    std::vector<std::uint8_t> bytes;
    for (const WaveHeader* h : m_queue)
        bytes.insert(bytes.end(), h->data, h->data + h->length);
    return bytes;
}

WaveOutDevice::Result FakeWaveOut::position(std::uint32_t& bytes)
{
    if (!m_open)
        return InvalidHandle;
    bytes = m_position;
    return Ok;
}

WaveOutDevice::Result FakeWaveOut::volume(std::uint32_t& v)
{
    v = deviceVolume;
    return Ok;
}

WaveOutDevice::Result FakeWaveOut::setVolume(std::uint32_t v)
{
    deviceVolume = v;
    return Ok;
}

std::string FakeWaveOut::errorText(Result result)
{
    return result == openResult ? failureText : standardWaveOutErrorText(result);
}

} // namespace sw::test
