#pragma once

#include "audio/WaveOutDevice.h"

#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace sw::test {

// A wave-out device the test plays by hand: written buffers wait until finish() returns
// them; reset() returns them all, and their returns arrive (like posted messages) only when
// the test calls deliver() or the next finish(), in the order they came back. Every byte
// written is recorded in the order played.
class FakeWaveOut final : public WaveOutDevice {
public:
    std::map<int, std::string> names { { -1, "Fake Mapper" }, { 0, "Fake Card" } };
    Result openResult = Ok;
    std::string failureText = "The fake device is switched off.";
    std::uint32_t deviceVolume = 0xFFFFFFFFu;
    WaveFormat openedFormat;
    int openedId = -2;
    int opens = 0;
    int resets = 0;
    // Runs as reset() begins, while the buffers it drops are still queued.
    std::function<void()> beforeReset;

    int deviceCount() override { return static_cast<int>(names.size()) - 1; }
    Result productName(int id, std::string& name) override;
    Result open(
        int id, const WaveFormat& format, DoneHandler onDone, ErrorHandler onError) override;
    Result close() override;
    bool isOpen() const override { return m_open; }
    void detach() override { m_onDone = nullptr; }
    Result prepare(WaveHeader& header) override;
    Result unprepare(WaveHeader& header) override;
    Result write(WaveHeader& header) override;
    Result reset() override;
    Result position(std::uint32_t& bytes) override;
    Result volume(std::uint32_t& v) override;
    Result setVolume(std::uint32_t v) override;
    std::string errorText(Result result) override;

    // Delivers the returns still waiting, then plays the oldest queued buffer to its end and
    // returns it (delivered at once). Returns false when nothing is queued.
    bool finish();
    // Plays and returns buffers until the queue is empty or the limit is reached.
    int finishAll(int limit = 1000);
    // Delivers the returns that reset() queued.
    void deliver();
    // The device goes away: the open stream reports the text, as the sound thread would.
    void lose(const std::string& text) { m_onError(text); }

    std::size_t queued() const { return m_queue.size(); }
    // Lengths of the buffers in the order they were written.
    const std::vector<std::uint32_t>& writtenLengths() const { return m_lengths; }
    // The bytes of the finished buffers, in order.
    const std::vector<std::uint8_t>& played() const { return m_played; }
    // The bytes currently queued, in order, as they are now (after a refresh, say).
    std::vector<std::uint8_t> queuedBytes() const;

private:
    void returnHeader(WaveHeader* header);

    bool m_open = false;
    DoneHandler m_onDone;
    ErrorHandler m_onError;
    std::deque<WaveHeader*> m_queue;
    std::vector<WaveHeader*> m_returned;
    std::vector<std::uint32_t> m_lengths;
    std::vector<std::uint8_t> m_played;
    std::uint32_t m_position = 0;
};

} // namespace sw::test
