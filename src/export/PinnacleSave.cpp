/*
 * Saves a Pinnacle bank in two steps around a run of SaveSegmentsWorker. begin() starts the save
 * and turns a linked stereo document into a split one, so that the run writes left and right
 * files. finish() takes that change back, reads the lengths the run recorded and builds a bank for
 * each channel pass. Both sides name the segment files through segmentName(), so the bank refers
 * to the files the run wrote.
 */
#include "export/PinnacleSave.h"

#include "document/RegionPass.h"
#include "export/PinnacleBank.h"
#include "export/SaveNames.h"
#include "export/SaveSegmentsWorker.h"
#include "util/SafeFileWriter.h"

#include <filesystem>
#include <stdexcept>

namespace sw {

PinnacleSave::PinnacleSave(WaveWriter& writer, std::string bankName)
    : m_writer(writer)
    , m_bankName(std::move(bankName))
{
}

std::string PinnacleSave::begin()
{
    const std::string waveName = chosenBase(m_bankName) + ".wav";
    SampleDocument& doc = m_writer.document();
    // Done before beginSave(), so that a list too long to double stops the command before the save
    // starts.
    if (doc.stereo() && !doc.splitMode())
        takeAsSplit();
    m_writer.beginSave(SaveCommand::SaveSegmentsInLoop, waveName);
    return waveName;
}

void PinnacleSave::takeAsSplit()
{
    SampleDocument& doc = m_writer.document();
    BoundaryList& list = doc.boundaries;
    const std::uint32_t count = list.count();
    // Checked before the list is touched, so a throw leaves the document unchanged.
    if (2 * count > PointTable::kMaxPoints)
        throw std::length_error("Too many points to write each channel of a Pinnacle bank");
    m_restore.emplace(doc);
    // Every point becomes a left point (mark 2) and a right one two bytes on (mark 1).
    for (std::uint32_t i = count; i >= 1; --i) {
        // Counting down keeps unread points from being overwritten: of 3 points, the third goes to
        // 5 and 6, the second to 3 and 4, the first to 1 and 2.
        SlicePoint left = list[i];
        left.channel = 2;
        SlicePoint right = left;
        right.position += 2;
        right.channel = 1;
        list[2 * i - 1] = left;
        list[2 * i] = right;
    }
    list.setCount(2 * count);
    doc.channelMode = ChannelMode::Split;
    doc.firstChannel = 1;
    doc.lastChannel = 2;
}

std::vector<std::string> PinnacleSave::finish()
{
    SampleDocument& doc = m_writer.document();
    // The document has to be linked again before the layers are counted, or a linked stereo bank
    // would not get its two layers.
    m_restore.reset();
    struct LeaveBusy {
        SampleDocument& doc;
        ~LeaveBusy() { doc.busy = false; }
    } leaveBusy { doc };

    // The bank holds absolute segment paths; when the path cannot be resolved, the name is used as
    // given.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(m_bankName, ec);
    const std::string fullName = ec ? m_bankName : full.string();
    const SegmentLengthTable& table = m_writer.segmentLengths();
    const int layers = doc.stereo() && !doc.splitMode() ? 2 : 1;
    std::vector<std::string> written;
    for (const int channel : RegionPass::channels(doc)) {
        const RegionPass pass(doc, channel);
        PinnacleBank::Pass bank { m_writer.keyMapping(), doc.format.sampleRate, {}, {} };
        bank.lengths.resize(static_cast<std::size_t>(layers));
        bank.paths.resize(static_cast<std::size_t>(layers));
        for (int k = 0; k < layers; ++k) {
            // Two layers read table channels 0 and 1 as L and R, both filled by the split run.
            const int tableChannel = layers == 2 ? k : pass.tableChannel();
            const char letter = layers == 2 ? (k == 0 ? 'L' : 'R') : pass.letter();
            for (std::uint32_t i = 1; i <= table.count(pass.tableChannel()); ++i) {
                bank.lengths[k].push_back(table.length(tableChannel, i));
                bank.paths[k].push_back(SaveSegmentsWorker::segmentName(
                    fullName, ".wav", i, pass.pointCount(), letter));
            }
        }
        const std::vector<std::uint8_t> bytes = PinnacleBank::build(bank);
        const std::string path
            = pass.letter() ? chosenBase(m_bankName) + pass.letter() + ".pbf" : m_bankName;
        SafeFileWriter::writeFile(path, bytes.data(), bytes.size());
        written.push_back(path);
    }
    return written;
}

} // namespace sw
