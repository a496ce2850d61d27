#pragma once

#include "export/BankFormat.h"
#include "export/BankSample.h"
#include "export/BankSaves.h"
#include "export/WaveWriter.h"
#include "util/SafeFileWriter.h"
#include "util/UserPrompt.h"

#include <string>
#include <vector>

namespace sw {

class OutputPlan;

// What one bank file is written from: the document and the samples of one channel pass,
// whose data the wave writer streams through the segment reader.
struct BankPass {
    const SampleDocument& doc;
    WaveWriter& writer;
    const KeyMapping& keys;
    const std::vector<BankSample>& samples;
    char letter = 0; // the channel of a split-mode pass, 'L' or 'R'; 0 otherwise
};

// A sound-bank file format of the bank worker BankSaveWorker.
class BankFileFormat : public BankFormat {
public:
    void startSave(const BankSaves& saves) const final { saves.saveBankFile(*this); }

    // Status panel 1 while the worker runs.
    virtual const char* statusText() const = 0;

    virtual BankSample::StereoLayout stereoLayout() const = 0;

    // The error box that refuses the document before anything is written, or null.
    virtual const char* refusal(const SampleDocument&) const { return nullptr; }

    // The file of a split-mode pass ('L' or 'R') for the chosen name.
    virtual std::string passFileName(const std::string& chosenName, char letter) const = 0;

    // Writes the whole file; throws on failure.
    virtual void write(SafeFileWriter& out, const BankPass& pass) const = 0;

    // Puts the bank of one pass under its name, complete or not at all; throws on failure.
    // A format whose bank spans more than the one file overrides this.
    virtual void save(const std::string& path, const BankPass& pass) const
    {
        SafeFileWriter out(path);
        write(out, pass);
        out.commit();
    }

    // Checks the bank of one pass before anything is written and adds its files to the
    // plan; throws FileError. A format whose bank spans more than the one file overrides it.
    virtual void plan(OutputPlan& plan, const std::string& path, const BankPass& pass) const;

    // Runs on the main thread once a file is complete under its name.
    virtual void fileWritten(const std::string&, UserPrompt&) const { }

    // The error box shown when a file cannot be written.
    virtual const char* errorMessage() const = 0;

protected:
    // The sample data of the pass as it is written, after checking that every sample holds
    // some and that file names together stay within the data limit.
    static std::uint64_t sampleBytes(const std::string& path, const BankPass& pass);
};

} // namespace sw
