#include "export/WaveWriter.h"

#include "document/WaveHeaders.h"
#include "export/SaveNames.h"
#include "util/SafeFileWriter.h"

namespace sw {

WaveWriter::WaveWriter(
    SampleDocument& document, SegmentReader& smoother, const KeyMapping& keyMapping)
    : m_doc(document)
    , m_smoother(smoother)
    , m_keyMapping(keyMapping)
{
}

WaveWriter::~WaveWriter() = default;

void WaveWriter::beginFileSet()
{
    m_pending.clear();
    m_fileSet = true;
}

void WaveWriter::commitFileSet()
{
    m_fileSet = false;
    // Files not renamed remove their temporary files as they go.
    const auto pending = std::move(m_pending);
    m_pending.clear();
    if (m_saveError)
        return;
    for (const auto& file : pending) {
        try {
            file->commit();
            m_written.push_back(file->path());
        } catch (const std::exception& e) {
            m_saveError = true;
            m_lastError = e.what();
            return;
        }
    }
}

void WaveWriter::beginSave(SaveCommand command, const std::string& chosenName)
{
    m_extension = command == SaveCommand::Save ? ".wav" : chosenExtension(chosenName);
    m_smoothingLevel
        = command == SaveCommand::SaveSegmentsInLoop ? m_keyMapping.effectiveSmoothingLevel() : 0;
    m_saveError = false;
    m_lastError.clear();
    m_written.clear();
    m_pending.clear();
    m_fileSet = false;
    m_doc.busy = true;
}

std::uint32_t WaveWriter::SmoothedLength(std::uint32_t n) const
{
    return SegmentReader::outputLengthFor(n, m_keyMapping.smoothEndPoints(), m_smoothingLevel);
}

void WaveWriter::streamSegment(std::uint32_t sourceOffset, std::uint32_t byteLength,
    int outputChannels, bool swapBytes,
    const std::function<void(std::span<const std::uint8_t>)>& sink)
{
    SegmentReader::Settings& s = m_smoother.settings();
    s = SegmentReader::Settings {};
    s.start = sourceOffset;
    s.length = byteLength;
    s.outputChannels = outputChannels == 2 ? 2 : 1;
    s.sourceStep = m_doc.stereo() && s.outputChannels == 1 ? 2 : 1;
    s.swapBytes = swapBytes;
    s.smoothingOn = m_keyMapping.smoothEndPoints();
    s.smoothingLevel = m_smoothingLevel;
    s.blockSize = SegmentReader::kMaxBlockSize;
    m_smoother.setSourceA({ m_doc.buffer.data(), m_doc.dataLength() });
    m_smoother.prepare();
    while (m_smoother.remaining() > 0)
        sink(m_smoother.nextBlock());
}

void WaveWriter::WriteSampleFile(const std::string& path, std::uint32_t sourceOffset,
    std::uint32_t byteLength, int outputChannels, const std::vector<std::uint8_t>& trailer)
{
    if (m_fileSet && m_saveError)
        return;
    const bool aiff = isAiffName(path);
    const std::uint16_t channels = outputChannels == 2 ? 2 : 1;
    const std::uint32_t length = SmoothedLength(byteLength);
    const std::uint16_t bits = m_doc.format.bitsPerSample;
    const std::uint32_t rate = m_doc.format.sampleRate;
    try {
        // The reader takes at most 2^31 - 1 bytes of sample data; a longer file (a long
        // document grown by smoothing) would be one this program could never open again.
        if (length > kMaxWaveDataLength || trailer.size() > kMaxWaveDataLength - length)
            throw FileError("Cannot write " + path + ": its sample data would pass "
                + std::to_string(kMaxWaveDataLength)
                + " bytes, more than a WAV or AIFF "
                  "file of this program may hold");
        auto out = std::make_unique<SafeFileWriter>(path);
        const auto trailing = static_cast<std::uint32_t>(trailer.size());
        if (aiff) {
            const auto header = aiffHeader(channels, rate, bits, length, trailing);
            out->write(header.data(), header.size());
        } else {
            const auto header = wavHeader(channels, rate, bits, length, trailing);
            out->write(header.data(), header.size());
        }
        streamSegment(
            sourceOffset, byteLength, channels, aiff, [&out](std::span<const std::uint8_t> block) {
                out->write(block.data(), block.size());
            });
        out->write(trailer.data(), trailer.size());
        if (m_fileSet) {
            out->finish();
            m_pending.push_back(std::move(out));
        } else {
            out->commit();
            m_written.push_back(path);
        }
    } catch (const std::exception& e) {
        // The first failure is the one to name.
        if (!m_saveError)
            m_lastError = e.what();
        m_saveError = true;
    }
}

} // namespace sw
