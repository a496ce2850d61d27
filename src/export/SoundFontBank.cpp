#include "export/SoundFontBank.h"

#include "export/SaveNames.h"
#include "export/SoundFontWriter.h"

namespace sw {

std::string SoundFontBank::passFileName(const std::string& chosenName, char letter) const
{
    return chosenBase(chosenName) + letter + type().extension;
}

void SoundFontBank::write(SafeFileWriter& out, const BankPass& pass) const
{
    SoundFontWriter::Bank bank;
    bank.bankName = pass.keys.bankName();
    bank.presetName = chosenBase(fileNamePart(pass.doc.fileName));
    bank.creationDate = SoundFontWriter::creationDate();
    bank.sampleRate = pass.doc.format.sampleRate;
    for (std::size_t i = 0; i < pass.samples.size(); ++i) {
        const BankSample& b = pass.samples[i];
        SoundFontWriter::Sample s;
        s.name = b.name;
        s.keyLow = b.keyLow;
        s.keyHigh = b.keyHigh;
        s.rootKey = b.rootKey;
        if (b.side == BankSample::Side::Left) {
            s.pan = -kStereoPan;
            s.link = static_cast<std::uint16_t>(i + 1);
            s.type = SoundFontWriter::kLeftSample;
        } else if (b.side == BankSample::Side::Right) {
            s.pan = kStereoPan;
            s.link = static_cast<std::uint16_t>(i - 1);
            s.type = SoundFontWriter::kRightSample;
        }
        bank.samples.push_back(s);
    }
    SoundFontWriter::write(out, bank, [&pass](std::size_t i, SafeFileWriter& file) {
        const BankSample& b = pass.samples[i];
        pass.writer.streamSegment(
            b.sourceOffset, b.byteLength, 1, false, [&file](std::span<const std::uint8_t> block) {
                file.write(block.data(), block.size());
            });
    });
}

} // namespace sw
