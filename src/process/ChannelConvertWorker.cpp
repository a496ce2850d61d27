/*
 * Converts the sample between mono and stereo in place. process() first takes a copy of the data,
 * then resizes the buffer, brings format, locators and points to the new layout, and refills the
 * buffer from the copy block by block. complete() then resets view and selection, asks for a new
 * search of the points and reports the changes to the host before the base class finishes.
 */
#include "process/ChannelConvertWorker.h"

#include "document/EditHost.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace sw {

namespace {
    // Until the new search replaces them the points keep their frames in the new layout.
    void movePoints(PointTable& table, bool toStereo, std::uint32_t length)
    {
        for (std::uint32_t i = 1; i <= table.count(); ++i) {
            std::uint32_t& p = table[i].position;
            // Positions are bytes, 2 to a mono frame and 4 to a stereo one, and the division
            // rounds down to a whole frame: mono 6 is frame 3 and becomes 12, stereo 14 is also
            // frame 3 and becomes 6.
            p = toStereo ? (p / 2) * 4 : (p / 4) * 2;
            table[i].channel = 1;
        }
        table.setBoundaries(length);
    }
} // namespace

ChannelConvertWorker::ChannelConvertWorker(
    ProcessContext& context, std::unique_ptr<CopyFile> copy, ChannelConversion conversion)
    : ProcessWorker(context, std::move(copy))
    , m_conversion(conversion)
{
}

void ChannelConvertWorker::process()
{
    const std::uint32_t length = m_doc.dataLength();
    const bool toStereo = m_conversion == ChannelConversion::MonoToStereo;
    // A document already in the wanted layout is left as it is, before a copy is taken.
    if (toStereo == m_doc.stereo())
        return;
    // Tested by halving the limit, so that 2 * length below cannot overflow.
    if (toStereo && length > kMaxWaveDataLength / 2)
        throw std::length_error("A stereo copy would pass the longest sample");
    // Must come before the resize: the copy is the source for the refill and for the way back when
    // memory runs out.
    copyData(0, length);

    // The format follows the data at once, so that a failure part-way leaves a consistent
    // document.
    const std::uint32_t newLength = toStereo ? 2 * length : length / 2;
    try {
        m_doc.buffer.resize(newLength);
    } catch (const std::bad_alloc&) {
        // The old storage is gone already: the sample comes back from the copy.
        m_doc.buffer.resize(length);
        readCopy(0, m_doc.buffer.data(), length);
        // The format has not been touched yet, so it still fits the restored data.
        throw;
    }
    // If the refill stops part-way, the rest is silence and not old samples read in the wrong
    // layout.
    std::memset(m_doc.buffer.data(), 0, newLength);
    const std::uint16_t channels = toStereo ? 2 : 1;
    m_doc.format.channels = channels;
    m_doc.format.blockAlign = static_cast<std::uint16_t>(channels * m_doc.format.bytesPerSample());
    m_doc.format.avgBytesPerSec
        = m_doc.format.bytesPerSample() * channels * m_doc.format.sampleRate;
    m_doc.playbackChannels = static_cast<std::uint8_t>(channels);
    m_doc.channelMode = ChannelMode::Linked;
    m_doc.firstChannel = 1;
    m_doc.lastChannel = channels;
    m_doc.leftLocator = 0;
    m_doc.rightLocator = newLength;
    movePoints(m_doc.points, toStereo, newLength);

    std::vector<std::int16_t> in(kBlockBytes / 2);
    // Taken after the resize, which may have moved the storage.
    std::int16_t* out = m_doc.buffer.samples();
    forEachBlock(0, length, [&](const std::uint8_t* block, std::uint32_t n, std::uint32_t at) {
        std::memcpy(in.data(), block, n);
        if (toStereo) {
            // at is a byte offset in the mono copy: at / 2 samples precede it, each giving two, so
            // at is also the index of the output sample.
            std::int16_t* o = out + at;
            for (std::uint32_t k = 0; k < n / 2; ++k)
                o[2 * k] = o[2 * k + 1] = in[k];
            return;
        }
        // Four source bytes make one output sample, so blocks must start on a frame.
        std::int16_t* o = out + at / 4;
        for (std::uint32_t k = 0; k < n / 4; ++k) {
            const std::int16_t l = in[2 * k];
            const std::int16_t r = in[2 * k + 1];
            switch (m_conversion) {
            case ChannelConversion::UseLeft:
                o[k] = l;
                break;
            case ChannelConversion::UseRight:
                o[k] = r;
                break;
            default:
                // Halving before adding keeps the sum within 16 bits even for two samples of
                // -32768, but each half loses its remainder: 3 and 5 give 1 + 2 = 3.
                o[k] = static_cast<std::int16_t>(l / 2 + r / 2);
                break;
            }
        }
    });
}

void ChannelConvertWorker::complete()
{
    const std::uint32_t length = m_doc.dataLength();
    m_doc.view = VisibleRegion { 0, length, length };
    m_doc.leftLocator = 0;
    m_doc.rightLocator = length;
    m_doc.findPending = true;
    m_doc.keepPoints = false;
    m_doc.selection = SelectedSegment {};
    m_changes |= DocumentChange::Format | DocumentChange::View | DocumentChange::Selection;
    m_context.host.formatChanged();
    ProcessWorker::complete();
}

} // namespace sw
