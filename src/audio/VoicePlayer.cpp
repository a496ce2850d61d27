/*
 * Mixes MIDI-triggered slices into an audio buffer. setKit() and receive() only leave a kit
 * pointer or an event behind; each mix() call picks these up in prepare(), renders the voices into
 * m_scratch in short steps, and adds the result to the output through softLimit(). Voices refer to
 * slices by index, so they are valid only for the kit in m_kit. A replaced kit travels back
 * through m_retired and is deleted by collectRetired().
 */
#include "audio/VoicePlayer.h"

#include <algorithm>
#include <cmath>

namespace sw {

VoicePlayer::VoicePlayer() = default;

VoicePlayer::~VoicePlayer()
{
    // A kit is in one of three places: the retired ring, the incoming slot or m_kit. Each is
    // emptied once, which frees every kit exactly once.
    collectRetired();
    delete m_incoming.exchange(nullptr);
    delete m_kit;
}

void VoicePlayer::collectRetired()
{
    VoiceKit* kit = nullptr;
    while (m_retired.pop(kit))
        delete kit;
}

void VoicePlayer::setKit(std::unique_ptr<VoiceKit> kit)
{
    collectRetired();
    // In m_incoming null means that nothing new has arrived, so a null kit is replaced by an empty
    // one, which silences the player.
    if (!kit)
        kit = std::make_unique<VoiceKit>();
    // A kit the audio thread has not taken yet was never played: it can go at once.
    delete m_incoming.exchange(kit.release(), std::memory_order_acq_rel);
}

void VoicePlayer::receive(const std::uint8_t* message, std::size_t size) noexcept
{
    if (size < 3)
        return;
    // The mask drops the MIDI channel, so 0x93 is handled as 0x90. Masking the key to 7 bits keeps
    // it within the 128 entries of sliceOfKey.
    const std::uint8_t status = message[0] & 0xF0;
    NoteEvent event;
    event.key = message[1] & 0x7F;
    event.velocity = message[2] & 0x7F;
    if (status == 0x90 && event.velocity > 0)
        event.kind = NoteEvent::On;
    else if (status == 0x80 || status == 0x90)
        event.kind = NoteEvent::Off;
    else if (status == 0xB0 && (event.key == 120 || event.key == 123))
        event.kind = NoteEvent::AllOff;
    else
        return;
    m_events.push(event);
}

float VoicePlayer::softLimit(float x) noexcept
{
    const float magnitude = std::fabs(x);
    if (magnitude <= kLimitKnee)
        return x;
    const float room = kLimitCeiling - kLimitKnee;
    // The curve leaves the knee with slope 1, so there is no kink. An input of 1.0 gives 0.8 +
    // 0.17 * tanh(0.2 / 0.17), about 0.94, and copysign mirrors this for negative input.
    return std::copysign(kLimitKnee + room * std::tanh((magnitude - kLimitKnee) / room), x);
}

void VoicePlayer::takeKit() noexcept
{
    VoiceKit* next = m_incoming.exchange(nullptr, std::memory_order_acq_rel);
    if (!next)
        return;
    if (m_kit)
        m_retired.push(m_kit);
    m_kit = next;
    // The voices' slice numbers belong to the old kit and could lie outside the new one's slices.
    for (Voice& v : m_voices)
        v.active = false;
}

float VoicePlayer::releaseStep() const noexcept
{
    // Callers make sure m_kit is set. At 48000 Hz the fade takes 0.005 * 48000 = 240 frames, so
    // each frame lowers the envelope by 1/240.
    const std::uint32_t rate = m_outputRate != 0 ? m_outputRate : m_kit->sampleRate;
    return 1.0f / static_cast<float>(kReleaseSeconds * rate);
}

void VoicePlayer::releaseAll() noexcept
{
    for (Voice& v : m_voices) {
        // A voice already fading keeps its step.
        if (v.active && v.release == 0.0f)
            v.release = releaseStep();
    }
}

void VoicePlayer::start(std::uint8_t key, std::uint8_t velocity) noexcept
{
    // An empty kit has rate 0, no slices and a zero-filled key table, so this test must come
    // before the lookup, which would otherwise index slice 0.
    if (!m_kit || m_kit->sampleRate == 0)
        return;
    const std::int32_t slice = m_kit->sliceOfKey[key];
    if (slice < 0 || m_kit->slices[static_cast<std::size_t>(slice)].empty())
        return;
    // A free voice, else the one that started first.
    Voice* voice = &m_voices[0];
    for (Voice& v : m_voices) {
        if (!v.active) {
            voice = &v;
            break;
        }
        if (v.started < voice->started)
            voice = &v;
    }
    *voice = Voice { true, key, slice, 0.0, velocity / 127.0f, 1.0f, 0.0f, ++m_starts };
}

void VoicePlayer::handle(const NoteEvent& event) noexcept
{
    switch (event.kind) {
    case NoteEvent::On:
        start(event.key, event.velocity);
        break;
    case NoteEvent::Off:
        // With the setting off, a note-off is ignored and the slice runs to its end; AllOff below
        // does not depend on it. A key struck twice holds two voices, and one note-off releases
        // both.
        if (!noteOffStops() || !m_kit)
            break;
        for (Voice& v : m_voices) {
            if (v.active && v.key == event.key && v.release == 0.0f)
                v.release = releaseStep();
        }
        break;
    case NoteEvent::AllOff:
        if (m_kit)
            releaseAll();
        break;
    }
}

bool VoicePlayer::prepare() noexcept
{
    // The kit is taken first so that waiting notes start on the new one. Silence requests come
    // before the events, so notes still in the queue are not faded by them. Several requests since
    // the last call count as one.
    takeKit();
    const std::uint32_t requests = m_silenceRequests.load(std::memory_order_acquire);
    if (requests != m_silenceSeen) {
        m_silenceSeen = requests;
        if (m_kit)
            releaseAll();
    }
    NoteEvent event;
    while (m_events.pop(event))
        handle(event);
    const bool any
        = std::any_of(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.active; });
    // mixInto() returns early when nothing sounds and would not update the count itself.
    if (!any)
        m_active.store(0, std::memory_order_relaxed);
    return any;
}

void VoicePlayer::renderVoices(unsigned frames, unsigned channels) noexcept
{
    const unsigned kitChannels = m_kit->channels;
    // The position advances in kit frames per output frame: a 44100 Hz kit at 48000 Hz moves by
    // 0.91875.
    const double step = m_outputRate == 0 || m_outputRate == m_kit->sampleRate
        ? 1.0
        : static_cast<double>(m_kit->sampleRate) / m_outputRate;
    std::array<float, 2> sample {};
    for (Voice& v : m_voices) {
        if (!v.active)
            continue;
        const std::vector<std::int16_t>& data = m_kit->slices[static_cast<std::size_t>(v.slice)];
        const std::size_t total = data.size() / kitChannels;
        for (unsigned f = 0; f < frames; ++f) {
            const auto index = static_cast<std::size_t>(v.position);
            if (index >= total) {
                v.active = false;
                break;
            }
            if (v.release > 0.0f) {
                v.envelope -= v.release;
                if (v.envelope <= 0.0f) {
                    v.active = false;
                    break;
                }
            }
            // Between two frames of the slice when the rates differ; the last frame is
            // followed by silence.
            const float frac = static_cast<float>(v.position - static_cast<double>(index));
            const std::int16_t* at = data.data() + index * kitChannels;
            for (unsigned c = 0; c < kitChannels; ++c) {
                const float next = index + 1 < total ? at[kitChannels + c] : 0.0f;
                // Linear interpolation: a quarter of the way from 100 to 200 gives 125.
                sample[c] = frac == 0.0f ? at[c] : at[c] + (next - at[c]) * frac;
            }
            // Dividing by 32768 brings 16-bit samples to full scale 1, the scale of the scratch
            // buffer.
            const float gain = v.gain * v.envelope / 32768.0f;
            float* out = m_scratch.data() + std::size_t(f) * channels;
            if (kitChannels == channels) {
                for (unsigned c = 0; c < channels; ++c)
                    out[c] += sample[c] * gain;
            } else if (kitChannels == 1) {
                // Mono goes to both outputs at full gain; stereo into one output is averaged
                // below.
                out[0] += sample[0] * gain;
                out[1] += sample[0] * gain;
            } else {
                out[0] += (sample[0] + sample[1]) * 0.5f * gain;
            }
            v.position += step;
        }
    }
}

namespace {
    inline float toFloat(float s)
    {
        return s;
    }
    inline float toFloat(std::int16_t s)
    {
        return s / 32768.0f;
    }
    inline void store(float& at, float value)
    {
        at = value;
    }
    inline void store(std::int16_t& at, float value)
    {
        // Full scale 1.0 would round to 32768, one above the type's range, hence the clamp. The
        // bounds are long to match what lrint returns.
        at = static_cast<std::int16_t>(std::clamp(std::lrint(value * 32768.0f), -32768L, 32767L));
    }
} // namespace

template <typename Sample>
bool VoicePlayer::mixInto(
    Sample* output, unsigned frames, unsigned channels, std::uint32_t rate) noexcept
{
    // Set before prepare(), because releases handled there derive their fade step from it.
    m_outputRate = rate;
    if (channels < 1 || channels > 2 || !prepare())
        return false;
    for (unsigned done = 0; done < frames;) {
        // The scratch buffer holds kStepFrames frames, so 1200 frames are mixed as 512, 512 and
        // 176.
        const unsigned n = std::min(kStepFrames, frames - done);
        const std::size_t samples = std::size_t(n) * channels;
        std::fill_n(m_scratch.begin(), samples, 0.0f);
        renderVoices(n, channels);
        Sample* out = output + std::size_t(done) * channels;
        for (std::size_t i = 0; i < samples; ++i)
            store(out[i], softLimit(toFloat(out[i]) + m_scratch[i]));
        done += n;
    }
    // Counted again after rendering, since voices may have ended during this call.
    m_active.store(static_cast<int>(std::count_if(
                       m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.active; })),
        std::memory_order_relaxed);
    return true;
}

bool VoicePlayer::mix(
    float* output, unsigned frames, unsigned channels, std::uint32_t outputRate) noexcept
{
    return mixInto(output, frames, channels, outputRate);
}

bool VoicePlayer::mix(
    std::int16_t* output, unsigned frames, unsigned channels, std::uint32_t outputRate) noexcept
{
    return mixInto(output, frames, channels, outputRate);
}

} // namespace sw
