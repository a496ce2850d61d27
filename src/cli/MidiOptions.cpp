/*
 * Picks the MIDI system and port a command asks for, and turns interrupt signals into a flag that
 * the command's own loop polls with takeInterrupt().
 */
#include "cli/MidiOptions.h"

#include <atomic>
#include <csignal>

namespace sw::cli {

namespace {
    std::atomic<bool> g_interrupted { false };

    void onInterrupt(int)
    {
        g_interrupted = true;
    }
} // namespace

MidiApi chooseMidiApi(const ArgParser& p)
{
    if (const auto name = p.value("midi-api")) {
        const auto api = midiApiByName(*name);
        if (!api)
            throw UsageError("--midi-api must be jack or alsa");
        return *api;
    }
    for (const MidiApi api : availableMidiApis()) {
        if (midiApiUsable(api))
            return api;
    }
    throw CommandError("No MIDI system is available");
}

std::size_t findMidiPort(
    const std::vector<std::string>& names, const std::string& wanted, const char* what)
{
    // Exact names are tried first, so a port whose whole name is also part of another port's name
    // can still be chosen.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == wanted)
            return i;
    }
    // Every partial match is collected, because the error for an ambiguous name lists them all.
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].find(wanted) != std::string::npos)
            matches.push_back(i);
    }
    if (matches.empty())
        throw CommandError(std::string("No MIDI ") + what + " matches " + wanted);
    if (matches.size() > 1) {
        std::string list;
        for (const std::size_t i : matches)
            list += (list.empty() ? "" : ", ") + names[i];
        throw UsageError(std::string("More than one MIDI ") + what + " matches " + wanted + ": "
            + list + "; give the whole name");
    }
    return matches.front();
}

void catchInterrupts()
{
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

bool takeInterrupt()
{
    // Reading and clearing are one atomic step, so a signal arriving in between is not lost.
    return g_interrupted.exchange(false);
}

} // namespace sw::cli
