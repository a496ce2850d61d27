/*
 * Turns a channel pass into a DLS or GigaSampler collection, with the variant deciding the file
 * type, the stereo refusal and the notification. Writing first describes all waves with their
 * keys, then streams each one's data through a callback, so the sample data is not gathered in
 * memory here.
 */
#include "export/DlsBank.h"

#include "export/SaveNames.h"

#include <filesystem>

namespace sw {

const char* DlsBank::refusal(const SampleDocument& doc) const
{
    // With one channel selected the worker saves that channel alone, which DLS can hold.
    const bool linkedStereo
        = doc.stereo() && !doc.splitMode() && doc.firstChannel != doc.lastChannel;
    return m_variant == Variant::Dls && linkedStereo ? kStereoRefusal : nullptr;
}

FileType DlsBank::type() const
{
    if (m_variant == Variant::Dls)
        return { "DLS level 1", ".dls", "DownLoadable Sound files - Level 1 (*.dls)" };
    return { "GigaSampler", ".gig", "GigaSampler Instrument files (*.gig)" };
}

std::string DlsBank::passFileName(const std::string& chosenName, char letter) const
{
    // The letter goes between the base name and the extension, which keeps the files of the two
    // split passes apart.
    return chosenBase(chosenName) + letter + type().extension;
}

void DlsBank::write(SafeFileWriter& out, const BankPass& pass) const
{
    DlsWriter::Collection c;
    c.variant = m_variant;
    c.instrumentName = pass.keys.bankName();
    c.sampleRate = pass.doc.format.sampleRate;
    c.channels = 1;
    if (m_variant == Variant::GigaSampler) {
        c.collectionId = DlsWriter::newGuid();
        c.instrumentId = DlsWriter::newGuid();
    }
    for (const BankSample& b : pass.samples) {
        // The collection has one channel count for all waves and the last sample sets it, so the
        // samples of a pass must agree; with none it stays 1.
        c.channels = b.outputChannels;
        c.waves.push_back({ b.name, b.keyLow, b.keyHigh, b.rootKey });
    }
    // Index i selects both the wave and the sample, so waves must keep the order of pass.samples.
    DlsWriter::write(out, c, [&pass](std::size_t i, SafeFileWriter& file) {
        const BankSample& b = pass.samples[i];
        pass.writer.streamSegment(b.sourceOffset, b.byteLength, b.outputChannels, false,
            [&file](
                std::span<const std::uint8_t> block) { file.write(block.data(), block.size()); });
    });
}

void DlsBank::fileWritten(const std::string& path, UserPrompt& prompt) const
{
    if (m_variant != Variant::GigaSampler || !m_notifier)
        return;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    // If the absolute path cannot be worked out, the path is passed on as given. The bank is
    // already complete, so a failed notification only shows a message.
    switch (m_notifier->notifyNewInstrument(ec ? path : full.string())) {
    case GigaNotifier::Result::Notified:
    case GigaNotifier::Result::NotOnThisSystem:
        break;
    case GigaNotifier::Result::LibraryMissing:
        prompt.error(kLibraryMissing);
        break;
    case GigaNotifier::Result::EntryMissing:
        prompt.error(kEntryMissing);
        break;
    }
}

} // namespace sw
