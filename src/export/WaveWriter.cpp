#include "export/WaveWriter.h"

#include "document/WaveHeaders.h"
#include "export/SaveNames.h"
#include "util/FileSetCommit.h"
#include "util/OutputPlan.h"
#include "util/SafeFileWriter.h"
#include "util/TargetLock.h"

namespace sw {

WaveWriter::WaveWriter(
    SampleDocument& document, SegmentReader& smoother, const KeyMapping& keyMapping)
    : m_doc(document)
    , m_smoother(smoother)
    , m_keyMapping(keyMapping)
{
}

WaveWriter::~WaveWriter() = default;

void WaveWriter::beginFileSet(const std::string& setName)
{
    m_pending.clear();
    m_fileSet = true;
    if (m_plan)
        return;
    try {
        m_setLock = std::make_unique<TargetLock>(setName);
    } catch (const std::exception& e) {
        m_saveError = true;
        m_lastError = e.what();
    }
}

void WaveWriter::commitFileSet()
{
    m_fileSet = false;
    // Files not renamed remove their temporary files as they go.
    const auto pending = std::move(m_pending);
    m_pending.clear();
    const auto lock = std::move(m_setLock);
    if (m_saveError || pending.empty())
        return;
    FileSetCommit set;
    for (const auto& file : pending)
        set.add(*file);
    try {
        set.commit();
    } catch (const std::exception& e) {
        m_saveError = true;
        m_lastError = e.what();
        return;
    }
    for (const auto& file : pending)
        m_written.push_back(file->path());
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

std::uint32_t WaveWriter::smoothedLength(std::uint32_t n) const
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

void WaveWriter::checkDataLength(
    const std::string& path, std::uint64_t length, int outputChannels) const
{
    // The reader takes at most 2^31 - 1 bytes of sample data; a longer file (a long
    // document grown by smoothing) would be one this program could never open again.
    if (length > kMaxWaveDataLength)
        throw FileError("Cannot write " + path + ": its sample data would pass "
            + std::to_string(kMaxWaveDataLength)
            + " bytes, more than a WAV or AIFF "
              "file of this program may hold");
    // Nor does it open a file without one frame, such as two points on the same frame give.
    if (length < static_cast<std::uint64_t>(outputChannels) * (m_doc.format.bitsPerSample / 8u))
        throw FileError("Cannot write " + path + ": it would hold no sample data");
}

void WaveWriter::writeSampleFile(const std::string& path, std::uint32_t sourceOffset,
    std::uint32_t byteLength, int outputChannels, const std::vector<std::uint8_t>& trailer)
{
    if (m_fileSet && m_saveError)
        return;
    const bool aiff = isAiffName(path);
    const std::uint16_t channels = outputChannels == 2 ? 2 : 1;
    const std::uint32_t length = smoothedLength(byteLength);
    const std::uint16_t bits = m_doc.format.bitsPerSample;
    const std::uint32_t rate = m_doc.format.sampleRate;
    try {
        checkDataLength(path, length, channels);
        if (m_plan) {
            const std::size_t header = aiff ? kAiffHeaderBytes : kWavHeaderBytes;
            m_plan->addFile(path, header + std::uint64_t(length) + trailer.size());
            return;
        }
        auto out = std::make_unique<SafeFileWriter>(path);
        // The trailer cannot overflow the form's 32-bit size: the data stays below 2^31 and
        // the chunks after it are kept to a few megabytes.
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
