#include "document/ConvertedLoad.h"

#include "document/OpenDescription.h"
#include "document/SampleLoader.h"

namespace sw {

ImportResult loadConvertedDocument(SampleDocument& doc, const std::string& path, bool setOneBar)
{
    clearDocument(doc);
    // A file that changes while it is decoded is not one whose frames the copy can stand for.
    const std::optional<FileStamp> before = fileStamp(path);
    ImportResult result;
    try {
        result = importAudioFile(path, doc.buffer);
    } catch (const ImportError& e) {
        clearDocument(doc);
        throw LoadError(e.what());
    }
    doc.format = result.format;
    doc.playbackRate = doc.format.sampleRate;
    doc.playbackChannels = static_cast<std::uint8_t>(doc.format.channels);
    doc.fileName = convertedCopyName(path);
    doc.readOnly = false;
    if (before)
        doc.source = recordSource(path, result.source, before->size, before->modifiedNs);
    doc.metadata = readFileMetadata(path, doc.dataLength() / (doc.stereo() ? 4u : 2u));
    resetLoadedState(doc, setOneBar);
    doc.markModified();
    return result;
}

} // namespace sw
