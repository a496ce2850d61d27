/*
 * Writes the whole sample, in linked mode if it is stereo, back to the document's own file or to a
 * path given by Save As.
 */
#include "export/SaveSampleWorker.h"

#include "export/MarkerChunks.h"
#include "export/SaveNames.h"

namespace sw {

SaveSampleWorker::SaveSampleWorker(
    MainThread& mainThread, WaveWriter& writer, Completion completion)
    : SaveWorker(mainThread, writer, writer.document().fileName, std::move(completion))
{
}

void SaveSampleWorker::saveWhole(WaveWriter& writer, const std::string& path)
{
    SampleDocument& doc = writer.document();
    // Has to come before the mode is changed below, since finishSave() puts back what is
    // remembered here.
    writer.rememberChannelMode();
    if (doc.stereo())
        doc.channelMode = ChannelMode::Linked;
    writer.WriteSampleFile(path, 0, doc.dataLength(), doc.format.channels,
        writer.keepMetadata() ? MarkerChunks::keptMetadata(doc, isAiffName(path))
                              : std::vector<std::uint8_t> {});
}

void SaveSampleWorker::Execute()
{
    saveWhole(writer(), document().fileName);
}

} // namespace sw
