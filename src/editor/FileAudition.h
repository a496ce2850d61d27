#pragma once

#include <QString>

#include <functional>

namespace sw {

// What the open dialog plays: a WAV or AIFF file straight from disk, on the window's output.
class FileAudition {
public:
    virtual ~FileAudition() = default;

    // Starts the file; false when it cannot be played.
    virtual bool playFile(const QString& path) = 0;
    virtual void stopFile() = 0;
    // Playback stops and the output closes, so that the files can have it.
    virtual void releaseOutput() = 0;

    // Runs when a file played to its end.
    std::function<void()> fileEnded;
};

} // namespace sw
