#pragma once

#include "util/SafeFileWriter.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <locale>
#include <string>
#include <vector>

namespace sw {

// The SoundFont 2.0 file of a sliced loop: one preset, one instrument with one zone per
// sample, every sample mapped to its own keys.
class SoundFontWriter {
public:
    // Zero sample points after every sample; a sample's end lies in the middle of them.
    static constexpr std::uint32_t kZeroPoints = 92;
    static constexpr std::uint32_t kEndIntoZeros = 46;
    static constexpr std::size_t kNameLength = 20;
    static constexpr const char* kCopyright = "Samples remain the property of their owners";

    enum SampleType : std::uint16_t { kMonoSample = 1, kRightSample = 2, kLeftSample = 4 };

    struct Sample {
        std::string name;
        std::uint8_t keyLow = 0;
        std::uint8_t keyHigh = 127;
        std::uint8_t rootKey = 60;
        std::int16_t pan = 0; // -500 full left .. +500 full right
        std::uint16_t link = 0; // index of the other sample of a stereo pair
        std::uint16_t type = kMonoSample;
    };

    struct Bank {
        std::string bankName;
        std::string presetName;
        std::string creationDate; // see creationDate()
        std::uint32_t sampleRate = 44100;
        std::vector<Sample> samples;
    };

    // Writes the 16-bit little-endian points of sample i; their number follows from the
    // bytes written.
    using DataWriter = std::function<void(std::size_t index, SafeFileWriter& out)>;

    // Writes the whole bank; the caller commits the file.
    static void write(SafeFileWriter& out, const Bank& bank, const DataWriter& data);

    // "December 22 ,2026": the long month name of the locale, the day without a leading
    // zero, a space, a comma and the year.
    static std::string creationDate(const std::tm& date, const std::locale& locale);
    // Today's date with the user's month names.
    static std::string creationDate();
};

} // namespace sw
