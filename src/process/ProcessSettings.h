#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw {

struct SampleDocument;

// The settings the main window keeps between uses of the processing commands, and the
// rules by which their dialogs accept values.
struct ProcessSettings {
    std::string normalisePercentage = "100";
    bool normaliseRecut = true;
    bool normaliseDcCentre = true;
    std::int32_t processingOption = 0; // quantise level or conversion choice, the last used
    int quantisePosition = 4;
    int stripThreshold = 20;
    int stripGap = 10000;
    int stripPointMode = 0;

    // A whole number: an optional sign and decimal digits, within 32 bits.
    static std::optional<std::int32_t> parseWholeNumber(const std::string& text);

    // Normalise: OK is enabled while the percentage is a whole number.
    static bool normaliseAccepts(const std::string& text);

    // Quantise: the level track bar runs 0 ("High") to 8 ("Low").
    static constexpr int kQuantiseMin = 0;
    static constexpr int kQuantiseMax = 8;

    // Sample rate: the list, the entry preselected for a rate (searched from the last one
    // up; -1 when none matches to the hundred), and the rate OK accepts: a whole number
    // above 0.
    static constexpr std::array<const char*, 4> kRateEntries { "48000", "44100", "22050", "11025" };
    static int rateEntryFor(std::uint32_t rate);
    static std::optional<std::uint32_t> parseRate(const std::string& text);

    // Convert: the caption and the choices for the document, and the preselected choice.
    static std::string convertCaption(bool stereo);
    static std::vector<std::string> convertChoices(bool stereo);
    static int convertDefault(bool stereo);

    // Strip silence: the track bars' ranges, and whether OK processes at all (a sample open
    // and a loop region longer than 50 bytes).
    static constexpr int kThresholdMin = 1;
    static constexpr int kThresholdMax = 61;
    static constexpr int kGapMin = 10;
    static constexpr int kGapMax = 15000;
    static constexpr int kGapPage = 1000;
    static int clampThreshold(int value);
    static int clampGap(int value);
    static bool stripSilenceRuns(const SampleDocument& doc);
};

} // namespace sw
