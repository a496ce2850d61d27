/*
 * Gathers the kit, its sample ranges and the song's XML from the document, then either checks and
 * plans them or writes them out. Planning and saving both start from the same contents step, so
 * both see the same names, order and refusals. That step changes the document for a moment and
 * restores it before returning. Saving streams the samples into a compressed archive, writes the
 * song if there is one, and commits both files as one set. An exception on the way ends up as an
 * error prompt and a failed flag.
 */
#include "export/HydrogenSaveWorker.h"

#include "document/RegionPass.h"
#include "document/WaveHeaders.h"
#include "export/BankSample.h"
#include "export/DocumentRestore.h"
#include "export/SaveNames.h"
#include "util/FileSetCommit.h"
#include "util/OutputPlan.h"
#include "util/SafeFileWriter.h"
#include "util/TarGzWriter.h"
#include "util/TargetLock.h"

#include <memory>

namespace sw {

// The writer and the prompt are kept by reference and have to outlive the worker. An empty song
// path means that only the kit is saved.
HydrogenSaveWorker::HydrogenSaveWorker(MainThread& mainThread, WaveWriter& writer,
    UserPrompt& prompt, std::string kitPath, std::string songPath, Completion completion)
    : Worker(mainThread)
    , m_writer(writer)
    , m_prompt(prompt)
    , m_kitPath(std::move(kitPath))
    , m_songPath(std::move(songPath))
    , m_completion(std::move(completion))
{
}

std::string HydrogenSaveWorker::kitName(const std::string& kitPath)
{
    return fileNamePart(withoutExtension(kitPath));
}

void HydrogenSaveWorker::execute()
{
    try {
        save();
    } catch (const std::exception& e) {
        // Nothing derived from std::exception leaves the worker; the owner learns of the failure
        // through failed(). The message is captured by reference, so it has to live until the
        // prompt has been shown.
        m_failed = true;
        const std::string message = kErrorMessage + std::string(e.what());
        synchronize([this, &message] { m_prompt.error(message); });
    }
}

HydrogenSaveWorker::Contents HydrogenSaveWorker::contents() const
{
    SampleDocument& doc = m_writer.document();
    const KeyMapping& keys = m_writer.keyMapping();
    Contents c;
    HydrogenKit& kit = c.kit;
    kit.name = kitName(m_kitPath);
    kit.info = "The slices of " + fileNamePart(doc.fileName) + ", made with Slicewright";
    HydrogenSong song;
    song.name = keys.bankName();
    song.tempo = doc.tempo;
    song.bars = doc.bars;
    song.beats = doc.beats;
    {
        // Declared before the split mode is changed, so that leaving this block, also by an
        // exception, puts the document back. Whatever reads the changed document belongs inside
        // the block.
        const DocumentRestore restore(doc);
        RegionPass::takeSelectedChannelAsSplit(doc);
        for (const int channel : RegionPass::channels(doc)) {
            const RegionPass pass(doc, channel);
            const std::uint32_t span = pass.regionEnd() - pass.regionStart();
            const std::vector<BankSample> samples
                = bankSamples(pass, keys, BankSample::StereoLayout::Interleaved);
            // Points divide the region into one more segment than there are points: 9 points make
            // 10 segments.
            const int digits = digitCount(pass.pointCount() + 1);
            for (const BankSample& s : samples) {
                HydrogenKit::Instrument i;
                i.name = segmentFileName(kit.name, s.segment + 1, digits, pass.letter(), "");
                i.file = i.name + ".wav";
                i.pan = pass.letter() == 'L' ? -1.0 : pass.letter() == 'R' ? 1.0 : 0.0;
                i.midiNote = s.rootKey;
                if (keys.chokeSlices())
                    i.muteGroup = static_cast<int>(kit.instruments.size());
                // The start as a fraction of the region: with the region at byte 1000 and a span
                // of 8000, a segment at 3000 gets 2000 / 8000 = 0.25. An empty region gives 0
                // instead of a division by zero.
                const double at = span == 0
                    ? 0.0
                    : static_cast<double>(s.sourceOffset - pass.regionStart())
                        / static_cast<double>(span);
                // The size before the push is the index this instrument is about to get, so the
                // hit has to be added first. The member also copies the file name before the
                // instrument is moved away.
                song.hits.push_back({ kit.instruments.size(), at });
                c.members.push_back({ i.file, s.sourceOffset, s.byteLength, s.outputChannels });
                kit.instruments.push_back(std::move(i));
            }
        }
    }
    // The song is checked with the rest, so that a tempo Hydrogen refuses writes nothing.
    if (!m_songPath.empty())
        c.songXml = song.songXml(kit);
    return c;
}

void HydrogenSaveWorker::plan(OutputPlan& plan) const
{
    const Contents c = contents();
    // Summed in 64 bits, since many 32-bit lengths together could wrap and slip under the limit.
    // Each member is checked alone first, then the sum.
    std::uint64_t total = 0;
    for (const Member& m : c.members) {
        const std::uint32_t length = m_writer.smoothedLength(m.byteLength);
        m_writer.checkDataLength(m_kitPath, length, m.outputChannels);
        total += length;
    }
    m_writer.checkDataLength(m_kitPath, total, 1);
    // The kit is compressed: how small it gets is known only once it is written.
    plan.addFile(m_kitPath, 0);
    if (!m_songPath.empty())
        plan.addFile(m_songPath, c.songXml.size());
}

void HydrogenSaveWorker::save()
{
    const Contents c = contents();
    const HydrogenKit& kit = c.kit;
    const std::string& songXml = c.songXml;
    const std::vector<Member>& members = c.members;

    // The locks are declared before the writers and so released after them, whether the save
    // succeeds or throws.
    const TargetLock kitLock(m_kitPath);
    std::unique_ptr<TargetLock> songLock;
    if (!m_songPath.empty())
        songLock = std::make_unique<TargetLock>(m_songPath);
    SafeFileWriter kitOut(m_kitPath);
    TarGzWriter archive(kitOut);
    archive.addFolder(kit.name);
    const std::string xml = kit.drumkitXml();
    archive.addFile(kit.name + "/drumkit.xml", xml.data(), xml.size());
    for (const Member& m : members) {
        const auto header = m_writer.fileHeader(false, m.outputChannels, m.byteLength);
        // A tar entry states its size ahead of its data, so the size given here has to equal the
        // header plus all the blocks streamed after it.
        archive.beginFile(
            kit.name + "/" + m.file, m_writer.fileSize(false, m.outputChannels, m.byteLength));
        archive.write(header.data(), header.size());
        m_writer.streamOutput(m.sourceOffset, m.byteLength, m.outputChannels, false,
            [&archive](std::span<const std::uint8_t> block) {
                archive.write(block.data(), block.size());
            });
    }
    // The archive has to be finished before its writer joins the commit, or the kit would go into
    // place without its end.
    archive.finish();
    std::unique_ptr<SafeFileWriter> songOut;
    if (!m_songPath.empty()) {
        songOut = std::make_unique<SafeFileWriter>(m_songPath);
        songOut->write(songXml.data(), songXml.size());
    }
    // The song names the kit's instruments, so they go into place together.
    FileSetCommit set;
    set.add(kitOut);
    if (songOut)
        set.add(*songOut);
    set.commit();
    // Recorded only after the commit, so a save that throws earlier reports no written files.
    m_written.push_back(m_kitPath);
    if (songOut)
        m_written.push_back(m_songPath);
}

void HydrogenSaveWorker::onTerminate()
{
    // Calling an empty std::function would throw, so a worker without a completion just ends.
    if (m_completion)
        m_completion();
}

} // namespace sw
