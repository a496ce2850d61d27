#pragma once

// A sound output for the window tests: it plays silently at the real rate (as the window's
// own silent output does) and keeps the bytes of the last play, so a test sees what the
// transport asked for.
#include "audio/NullWaveOut.h"

#include <cstdint>
#include <vector>

namespace sw::test {

class PlayRecorder final : public WaveOutDevice {
public:
    explicit PlayRecorder(MainThread& mainThread)
        : m_output(mainThread)
    {
    }

    // The bytes written since the play began (a reset ends a play; the next write starts
    // the next one).
    const std::vector<std::uint8_t>& lastPlay() const { return m_played; }
    int plays() const { return m_plays; }

    int deviceCount() override { return m_output.deviceCount(); }
    Result productName(int id, std::string& name) override
    {
        return m_output.productName(id, name);
    }
    Result open(int id, const WaveFormat& f, DoneHandler done, ErrorHandler error) override
    {
        return m_output.open(id, f, std::move(done), std::move(error));
    }
    Result close() override { return m_output.close(); }
    bool isOpen() const override { return m_output.isOpen(); }
    void detach() override { m_output.detach(); }
    Result prepare(WaveHeader& h) override { return m_output.prepare(h); }
    Result unprepare(WaveHeader& h) override { return m_output.unprepare(h); }
    Result write(WaveHeader& h) override
    {
        if (m_newPlay) {
            m_played.clear();
            m_newPlay = false;
            ++m_plays;
        }
        m_played.insert(m_played.end(), h.data, h.data + h.length);
        return m_output.write(h);
    }
    Result reset() override
    {
        m_newPlay = true;
        return m_output.reset();
    }
    Result position(std::uint32_t& bytes) override { return m_output.position(bytes); }
    Result volume(std::uint32_t& v) override { return m_output.volume(v); }
    Result setVolume(std::uint32_t v) override { return m_output.setVolume(v); }
    std::string errorText(Result r) override { return m_output.errorText(r); }

private:
    NullWaveOut m_output;
    std::vector<std::uint8_t> m_played;
    bool m_newPlay = true;
    int m_plays = 0;
};

} // namespace sw::test
