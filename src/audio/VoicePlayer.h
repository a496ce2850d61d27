#pragma once

#include "audio/SpscRing.h"
#include "audio/VoiceKit.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace sw {

// Plays the slices of a VoiceKit from MIDI notes, mixed into the output stream in its audio
// callback beside the wave output engine, so that a note is heard with the next period of
// the sound server and not after the engine's whole-second buffers.
//
// Three threads use it and none of them waits for another: the main thread hands over kits
// and settings, the MIDI input's thread (a single producer) queues notes, the audio thread
// starts and mixes the voices. The audio thread neither allocates nor locks: notes come
// through a fixed ring, a new kit through an atomic pointer, and kits it no longer plays go
// back through a ring for the main thread to free.
class VoicePlayer {
public:
    static constexpr int kVoices = 16;
    // Frames mixed per step; longer periods are mixed in several steps.
    static constexpr unsigned kStepFrames = 512;
    // A released or stolen voice fades out over this time instead of stopping dead.
    static constexpr double kReleaseSeconds = 0.005;
    // Below the knee the mix passes unchanged; above it, it bends smoothly towards the
    // ceiling and never beyond, so that many loud voices neither clip nor hit the rail.
    static constexpr float kLimitKnee = 0.8f;
    static constexpr float kLimitCeiling = 0.97f;

    VoicePlayer();
    // The owner has detached the player from its stream before.
    ~VoicePlayer();
    VoicePlayer(const VoicePlayer&) = delete;
    VoicePlayer& operator=(const VoicePlayer&) = delete;

    // Main thread. Replaces the kit being played; voices of the old one stop.
    void setKit(std::unique_ptr<VoiceKit> kit);
    // Main thread: whether a note-off ends its voices (else every slice plays to its end).
    void setNoteOffStops(bool on) { m_noteOffStops.store(on, std::memory_order_relaxed); }
    bool noteOffStops() const { return m_noteOffStops.load(std::memory_order_relaxed); }
    // Main thread: every voice fades out.
    void allNotesOff() { m_silenceRequests.fetch_add(1, std::memory_order_release); }

    // The MIDI input's thread: one complete message. Note-on (velocity 0 is a note-off) and
    // note-off on any channel; controllers 120 and 123 end every voice. Dropped when the
    // queue is full.
    void receive(const std::uint8_t* message, std::size_t size) noexcept;

    // Audio thread: adds the sounding voices to `frames` interleaved frames of `channels`
    // (1 or 2) channels, floats at full scale 1 or 16-bit samples. An output rate other than
    // the kit's (0 means the kit's) steps through the slices at the ratio of the two, so that
    // they keep their pitch. Returns false, leaving the output as it was, when nothing sounds.
    bool mix(
        float* output, unsigned frames, unsigned channels, std::uint32_t outputRate = 0) noexcept;
    bool mix(std::int16_t* output, unsigned frames, unsigned channels,
        std::uint32_t outputRate = 0) noexcept;

    // Voices sounding after the last mix; any thread.
    int activeVoices() const { return m_active.load(std::memory_order_relaxed); }

    static float softLimit(float x) noexcept;

private:
    struct NoteEvent {
        enum Kind : std::uint8_t { On, Off, AllOff } kind = On;
        std::uint8_t key = 0;
        std::uint8_t velocity = 0;
    };
    struct Voice {
        bool active = false;
        std::uint8_t key = 0;
        std::int32_t slice = -1;
        double position = 0.0; // in frames of the slice
        float gain = 0.0f;
        float envelope = 1.0f;
        float release = 0.0f; // envelope fall per frame; 0 while held
        std::uint64_t started = 0;
    };

    template <typename Sample>
    bool mixInto(Sample* output, unsigned frames, unsigned channels, std::uint32_t rate) noexcept;
    bool prepare() noexcept;
    void takeKit() noexcept;
    void handle(const NoteEvent& event) noexcept;
    void start(std::uint8_t key, std::uint8_t velocity) noexcept;
    void releaseAll() noexcept;
    float releaseStep() const noexcept;
    void renderVoices(unsigned frames, unsigned channels) noexcept;
    void collectRetired();

    SpscRing<NoteEvent, 256> m_events;
    std::atomic<VoiceKit*> m_incoming { nullptr };
    // At most one kit is retired per setKit, and setKit empties this first.
    SpscRing<VoiceKit*, 4> m_retired;
    std::atomic<bool> m_noteOffStops { false };
    std::atomic<std::uint32_t> m_silenceRequests { 0 };
    std::atomic<int> m_active { 0 };

    // Audio thread only.
    VoiceKit* m_kit = nullptr;
    std::array<Voice, kVoices> m_voices {};
    std::uint64_t m_starts = 0;
    std::uint32_t m_silenceSeen = 0;
    std::uint32_t m_outputRate = 0;
    std::array<float, kStepFrames * 2> m_scratch {};
};

} // namespace sw
