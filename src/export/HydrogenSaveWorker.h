#pragma once

#include "export/HydrogenKit.h"
#include "export/HydrogenSong.h"
#include "export/WaveWriter.h"
#include "util/UserPrompt.h"
#include "util/Worker.h"

#include <functional>
#include <string>
#include <vector>

namespace sw {

class OutputPlan;

// Saves the segments of the loop region as a Hydrogen drumkit (a tar.gz of drumkit.xml and
// one WAV file per segment) and, when a song name is given, a Hydrogen song that plays the
// loop with that kit. Both channels of a split-mode document go into the one kit, each
// channel's instruments panned to its side, so that the song plays the stereo loop. The kit
// and the song are complete under their names or not written; the document is as before
// when the worker ends.
class HydrogenSaveWorker : public Worker {
public:
    using Completion = std::function<void()>;
    static constexpr const char* kStatusText = "Saving Hydrogen drumkit...";
    static constexpr const char* kErrorMessage = "Error saving Hydrogen drumkit;\r\n";

    HydrogenSaveWorker(MainThread& mainThread, WaveWriter& writer, UserPrompt& prompt,
        std::string kitPath, std::string songPath, Completion completion);

    // The kit's name in Hydrogen, which is also its folder: the file name without folder
    // and extension.
    static std::string kitName(const std::string& kitPath);

    // Checks the kit and the song before anything is written and adds them to the plan;
    // throws FileError, or the song's refusal of the tempo. The document is as before.
    void plan(OutputPlan& plan) const;

    const std::vector<std::string>& writtenFiles() const { return m_written; }
    bool failed() const { return m_failed; }

protected:
    void execute() override;
    void onTerminate() override;

private:
    struct Member {
        std::string file;
        std::uint32_t sourceOffset;
        std::uint32_t byteLength;
        int outputChannels;
    };
    struct Contents {
        HydrogenKit kit;
        std::vector<Member> members;
        std::string songXml; // empty without a song
    };
    Contents contents() const;
    void save();

    WaveWriter& m_writer;
    UserPrompt& m_prompt;
    std::string m_kitPath;
    std::string m_songPath;
    Completion m_completion;
    std::vector<std::string> m_written;
    bool m_failed = false;
};

} // namespace sw
