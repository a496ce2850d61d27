#include "JackCapture.h"

#include "support/Polling.h"

#include <jack/jack.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <unistd.h>

namespace sw::test {

std::string uniqueClientName(const std::string& stem)
{
    static std::atomic<int> counter { 0 };
    return stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

JackCapture::JackCapture(double seconds)
{
    jack_status_t status {};
    m_client = jack_client_open(uniqueClientName("sw-capture").c_str(), JackNoStartServer, &status);
    if (!m_client)
        return;
    const std::size_t capacity = static_cast<std::size_t>(seconds * jack_get_sample_rate(m_client));
    for (int c = 0; c < 2; ++c) {
        m_data[c].assign(capacity, 0.0f);
        m_ports[c] = jack_port_register(
            m_client, c == 0 ? "in_1" : "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    jack_set_process_callback(m_client, &JackCapture::process, this);
    if (!m_ports[0] || !m_ports[1] || jack_activate(m_client) != 0) {
        jack_client_close(m_client);
        m_client = nullptr;
    }
}

JackCapture::~JackCapture()
{
    if (m_client) {
        jack_deactivate(m_client);
        jack_client_close(m_client);
    }
}

std::uint32_t JackCapture::sampleRate() const
{
    return m_client ? jack_get_sample_rate(m_client) : 0;
}

std::uint32_t JackCapture::periodFrames() const
{
    return m_client ? jack_get_buffer_size(m_client) : 0;
}

int JackCapture::process(std::uint32_t frames, void* self)
{
    auto& capture = *static_cast<JackCapture*>(self);
    const std::size_t at = capture.m_frames.load(std::memory_order_relaxed);
    const std::size_t n = std::min<std::size_t>(frames, capture.m_data[0].size() - at);
    if (at == 0)
        capture.m_firstFrameTime.store(
            jack_last_frame_time(capture.m_client), std::memory_order_release);
    for (int c = 0; c < 2; ++c) {
        const auto* in
            = static_cast<const float*>(jack_port_get_buffer(capture.m_ports[c], frames));
        std::copy(in, in + n, capture.m_data[c].begin() + static_cast<std::ptrdiff_t>(at));
    }
    capture.m_frames.store(at + n, std::memory_order_release);
    return 0;
}

bool JackCapture::listenTo(const std::string& clientName)
{
    const std::string pattern = "^" + clientName + ":";
    const char** ports
        = jack_get_ports(m_client, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    if (!ports)
        return false;
    // Both or none: a client found between making its first and its second port would
    // otherwise be heard on one channel only.
    // By name: the server reuses the slots of ports that went away, so its order is not the
    // order in which the ports were made.
    std::vector<std::string> names;
    for (int i = 0; ports[i]; ++i)
        names.emplace_back(ports[i]);
    jack_free(ports);
    std::sort(names.begin(), names.end());
    if (names.size() < 2)
        return false;
    int connected = 0;
    for (std::size_t i = 0; i < names.size() && i < 2; ++i) {
        // A connection made by an earlier call counts.
        const int result = jack_connect(m_client, names[i].c_str(), jack_port_name(m_ports[i]));
        if (result == 0 || result == EEXIST)
            ++connected;
    }
    // A new connection takes effect with a later cycle of the server; let a few pass so that
    // both channels are heard from the same frame on.
    waitForFrames(frames() + 4 * jack_get_buffer_size(m_client), std::chrono::seconds(10));
    return connected == 2;
}

bool JackCapture::waitForFrames(std::size_t count, std::chrono::milliseconds timeout) const
{
    return waitUntil([&] { return frames() >= count; }, timeout, std::chrono::milliseconds(5));
}

std::vector<double> JackCapture::exactChannel(int index) const
{
    const std::size_t n = frames();
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = double(m_data[index][i]) * 32768.0;
    return out;
}

std::vector<std::int32_t> JackCapture::channel(int index) const
{
    const std::size_t n = frames();
    std::vector<std::int32_t> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::int32_t>(std::lround(m_data[index][i] * 32768.0f));
    return out;
}

std::size_t JackCapture::firstSound() const
{
    const std::size_t n = frames();
    for (std::size_t i = 0; i < n; ++i) {
        if (m_data[0][i] != 0.0f || m_data[1][i] != 0.0f)
            return i;
    }
    return n;
}

} // namespace sw::test
