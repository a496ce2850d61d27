#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sw {

struct SampleDocument;
class UserPrompt;

inline constexpr const char* kNoTempoMessage
    = "No tempo information has been set!\r\nSet to one bar?";

// Beats per minute of a region of `regionBytes` bytes holding bars (of 4 beats) and beats;
// 0 for an empty region, which has no tempo.
double tempoOf(std::int64_t regionBytes, std::uint32_t bytesPerFrame, std::uint32_t sampleRate,
    std::int64_t bars, std::int64_t beats);

// The tempo label: two decimals, at least 4 characters, then " BPM" ("120.00 BPM").
std::string tempoLabel(double tempo);

// UpdateTempo: reads the bars and beats label texts; when both are valid and not negative
// they are stored in the document and the tempo of the loop region is computed. Returns the
// new tempo label, or nothing when the texts leave everything as it was.
std::optional<std::string> UpdateTempo(
    SampleDocument& doc, const std::string& barsText, const std::string& beatsText);
// The same with the labels showing the document's bars and beats.
std::string UpdateTempo(SampleDocument& doc);

// The check before a grid cut: with bars and beats both 0, asks "Set to one bar?"; Yes
// sets one bar and updates the tempo, Cancel returns false. Other values pass at once.
bool checkTempoBeforeCut(SampleDocument& doc, UserPrompt& prompt);

} // namespace sw
