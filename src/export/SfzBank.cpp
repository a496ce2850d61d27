/*
 * Writes an SFZ instrument and a folder of the same name beside it that holds one WAV file per
 * slice. sampleFolder() and sampleName() derive every name from the instrument's path, so the text
 * and the files agree. save() fills a staged folder, then writes the text, and commits both
 * together. plan() checks the folder and adds up the size without writing samples.
 */
#include "export/SfzBank.h"

#include "export/SaveNames.h"
#include "util/FileSetCommit.h"
#include "util/OutputPlan.h"
#include "util/StagedFolder.h"
#include "util/TargetLock.h"
#include "util/TempFile.h"
#include "util/Utf8Text.h"

#include <regex>
#include <sstream>

namespace sw {

std::string SfzBank::passFileName(const std::string& chosenName, char letter) const
{
    return withoutExtension(chosenName) + letter + type().extension;
}

std::string SfzBank::sampleFolder(const std::string& path)
{
    return withoutExtension(path);
}

std::string SfzBank::sampleName(const std::string& path, std::size_t i, std::size_t count)
{
    // The index counts from 0 and the file number from 1: the first of 12 slices of "Kit.sfz" is
    // "Kit01.wav".
    return segmentFileName(fileNamePart(sampleFolder(path)), static_cast<std::uint32_t>(i + 1),
        digitCount(static_cast<std::uint32_t>(count)), 0, ".wav");
}

namespace {
    // SFZ text has no escapes: an opcode's value runs to the end of its line.
    bool fitsOneLine(const std::string& text)
    {
        for (const char c : text) {
            // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and
            // so as control characters where char is signed.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return false;
        }
        return true;
    }

    // A comment may lose what it cannot hold.
    std::string commentText(const std::string& text)
    {
        std::string out = text;
        for (char& c : out) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = ' ';
        }
        return out;
    }
} // namespace

void SfzBank::checkName(const std::string& path)
{
    // The folder name is written into default_path, where a changed character would point to
    // another folder, so it is refused rather than replaced as in a comment.
    const std::string folder = fileNamePart(sampleFolder(path));
    if (!fitsOneLine(folder))
        throw FileError("An SFZ instrument cannot name a sample folder holding a line break or "
                        "another control character: "
            + printableName(folder));
}

std::string SfzBank::instrumentText(const std::string& path, const BankPass& pass)
{
    checkName(path);
    std::ostringstream out;
    out << "// " << commentText(pass.keys.bankName()) << ": " << pass.samples.size()
        << " slices of " << commentText(fileNamePart(pass.doc.fileName))
        << ", written by Slicewright\n\n"
        << "<control>\ndefault_path=" << fileNamePart(sampleFolder(path)) << "/\n\n"
        << "<global>\nloop_mode=one_shot\noff_mode=normal\nampeg_release=" << kRelease << "\n";
    // In split mode each channel has its own instrument, panned fully to its side.
    if (pass.letter)
        out << "pan=" << (pass.letter == 'L' ? "-100" : "100") << "\n";
    out << "\n";
    for (std::size_t i = 0; i < pass.samples.size(); ++i) {
        const BankSample& s = pass.samples[i];
        // Each slice is its own group, so a new note of it cuts the one still sounding.
        const std::size_t group = i + 1;
        // The casts make the keys print as numbers even if their type is a character type.
        out << "<region> lokey=" << int(s.keyLow) << " hikey=" << int(s.keyHigh)
            << " pitch_keycenter=" << int(s.rootKey) << " group=" << group << " off_by=" << group
            << " sample=" << sampleName(path, i, pass.samples.size()) << "\n";
    }
    return out.str();
}

void SfzBank::write(SafeFileWriter& out, const BankPass& pass) const
{
    // The folder and sample names in the text come from out.path(), so the writer has to be opened
    // on the instrument's own path.
    const std::string text = instrumentText(out.path(), pass);
    out.write(text.data(), text.size());
}

namespace {
    // Only the segment files of an earlier save of this instrument may be replaced.
    std::function<bool(const std::string&)> earlierSamples(const std::string& path)
    {
        const std::string base = fileNamePart(SfzBank::sampleFolder(path));
        // Special characters of the name are escaped to match literally: "Kit.1" becomes "Kit\.1".
        // Any run of digits may follow, so files of an earlier save with more or fewer slices are
        // recognised as well.
        const std::regex ours(
            std::regex_replace(base, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)")
            + R"(\d+\.wav)");
        return [ours](const std::string& name) { return std::regex_match(name, ours); };
    }
} // namespace

void SfzBank::plan(OutputPlan& plan, const std::string& path, const BankPass& pass) const
{
    StagedFolder::check(sampleFolder(path), earlierSamples(path));
    // The folder is made beside the instrument, on its file system.
    plan.addFile(path, sampleBytes(path, pass) + instrumentText(path, pass).size());
}

void SfzBank::save(const std::string& path, const BankPass& pass) const
{
    // Refuses a bad name before the lock is taken and the samples are written; instrumentText()
    // would find it only afterwards.
    checkName(path);
    const TargetLock lock(path);
    StagedFolder folder(sampleFolder(path), earlierSamples(path));
    for (std::size_t i = 0; i < pass.samples.size(); ++i) {
        const BankSample& s = pass.samples[i];
        // The name is built from path, not from the staged folder, because the instrument text
        // refers to it that way.
        const std::string file = folder.path() + "/" + sampleName(path, i, pass.samples.size());
        pass.writer.WriteSampleFile(file, s.sourceOffset, s.byteLength, s.outputChannels);
        // The writer reports a failure by a flag. Without this check the loop would go on and
        // commit an instrument that lacks a sample.
        if (pass.writer.saveError()) {
            pass.writer.clearSaveError();
            throw FileError(pass.writer.lastError());
        }
    }
    SafeFileWriter out(path);
    write(out, pass);
    // Nothing is committed before this point, so an exception above leaves without calling
    // commit() for either the folder or the instrument.
    FileSetCommit set;
    set.add(folder);
    set.add(out);
    set.commit();
}

} // namespace sw
