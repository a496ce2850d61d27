#pragma once

#include "util/SafeFileWriter.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <locale>
#include <span>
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
        // 24-bit points: their lower bytes go to an sm24 chunk after the sample data, which
        // readers of version 2.04 add to the 16 bits that every reader plays.
        bool lowerBytes = false;
    };

    // Where the points of one sample go; their number follows from the bytes given.
    class SampleOutput {
    public:
        SampleOutput(SafeFileWriter& out, std::vector<std::uint8_t>* lowerBytes)
            : m_out(out)
            , m_lower(lowerBytes)
        {
        }
        // 16-bit little-endian points, of a bank without lower bytes.
        void points(std::span<const std::uint8_t> bytes);
        // 24-bit little-endian points, of a bank with lower bytes.
        void deepPoints(std::span<const std::uint8_t> bytes);

    private:
        SafeFileWriter& m_out;
        std::vector<std::uint8_t>* m_lower;
        std::vector<std::uint8_t> m_upper;
    };

    // Writes the points of sample i.
    using DataWriter = std::function<void(std::size_t index, SampleOutput& out)>;

    // Writes the whole bank; the caller commits the file.
    static void write(SafeFileWriter& out, const Bank& bank, const DataWriter& data);

    // "December 22 ,2026": the long month name of the locale, the day without a leading
    // zero, a space, a comma and the year.
    static std::string creationDate(const std::tm& date, const std::locale& locale);
    // Today's date with the user's month names.
    static std::string creationDate();
};

} // namespace sw
