#include "export/SoundFontBank.h"

#include "document/SourceAudio.h"
#include "export/BankFormats.h"
#include "export/SaveNames.h"
#include "export/SoundFontWriter.h"
#include "util/OutputPlan.h"

namespace sw {

namespace {
    // Refuses a depth the bank cannot hold or the document's source can no longer give.
    void checkDepth(const SoundFontBank& format, const BankPass& pass)
    {
        const SampleDepth depth = pass.writer.depth();
        if (const auto limit = bankDepthLimit(format, depth))
            throw FileError(*limit);
        if (const auto refusal = deepOutputRefusal(pass.doc, depth))
            throw FileError(*refusal);
    }
} // namespace

std::string SoundFontBank::passFileName(const std::string& chosenName, char letter) const
{
    return chosenBase(chosenName) + letter + type().extension;
}

void SoundFontBank::plan(OutputPlan& plan, const std::string& path, const BankPass& pass) const
{
    checkDepth(*this, pass);
    const std::uint64_t points = sampleBytes(path, pass);
    // The lower bytes add half of the 16-bit points' size again.
    plan.addFile(path, pass.writer.depth() == SampleDepth::Pcm24 ? points + points / 2 : points);
}

void SoundFontBank::write(SafeFileWriter& out, const BankPass& pass) const
{
    checkDepth(*this, pass);
    SoundFontWriter::Bank bank;
    bank.lowerBytes = pass.writer.depth() == SampleDepth::Pcm24;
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
    const bool deep = bank.lowerBytes;
    SoundFontWriter::write(
        out, bank, [&pass, deep](std::size_t i, SoundFontWriter::SampleOutput& sample) {
            const BankSample& b = pass.samples[i];
            pass.writer.streamSamples(b.sourceOffset, b.byteLength, 1, false,
                [&sample, deep](std::span<const std::uint8_t> block) {
                    if (deep)
                        sample.deepPoints(block);
                    else
                        sample.points(block);
                });
        });
}

} // namespace sw
