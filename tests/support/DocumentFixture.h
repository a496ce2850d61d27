#pragma once

#include "document/EditHost.h"
#include "document/SampleDocument.h"
#include "document/SampleLoader.h"

#include <cstring>
#include <string>
#include <vector>

namespace sw::test {

// A loaded document made in memory from samples, with its points already found.
inline void setUpDocument(SampleDocument& doc, const std::vector<std::int16_t>& samples,
    std::uint16_t channels, std::uint32_t rate = 44100)
{
    closeDocument(doc);
    doc.fileName = "/music/loop.wav";
    doc.format = WaveFormat::pcm16(channels, rate);
    doc.playbackRate = rate;
    doc.playbackChannels = static_cast<std::uint8_t>(channels);
    doc.buffer.resize(static_cast<std::uint32_t>(samples.size() * 2));
    if (!samples.empty())
        std::memcpy(doc.buffer.data(), samples.data(), samples.size() * 2);
    resetLoadedState(doc, true);
    doc.findPending = false;
    doc.setSliderPosition(65535); // every enabled point with a level of 0 or more is active
}

inline std::vector<std::int16_t> samplesOf(const SampleDocument& doc)
{
    const std::int16_t* s = doc.buffer.samples();
    return std::vector<std::int16_t>(s, s + doc.dataLength() / 2);
}

// Appends enabled points (level 1000) at the positions and rebuilds the BoundaryList.
inline void addPoints(
    SampleDocument& doc, const std::vector<std::uint32_t>& positions, std::uint8_t channel = 1)
{
    for (const std::uint32_t p : positions)
        doc.points.append(SlicePoint { p, 1000, 1, 0, channel, 0 });
    doc.points.sortPoints();
    doc.points.setBoundaries(doc.dataLength());
    doc.notify(DocumentChange::Points);
}

inline std::vector<std::uint32_t> pointPositions(const SampleDocument& doc)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 1; i <= doc.points.count(); ++i)
        out.push_back(doc.points[i].position);
    return out;
}

// Counts what an edit asked of the window.
class RecordingHost : public EditHost {
public:
    void stopPlayback() override { ++stops; }
    void closeOutput() override { ++closes; }
    void formatChanged() override { ++formatChanges; }
    void refreshBuffers() override { ++refreshes; }
    void redraw() override { ++redraws; }
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    void busyChanged(bool busy) override { busyCalls.push_back(busy); }

    int stops = 0;
    int closes = 0;
    int formatChanges = 0;
    int refreshes = 0;
    int redraws = 0;
    std::vector<std::string> statuses;
    std::vector<bool> busyCalls;
};

} // namespace sw::test

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace sw::test {

// Points the temporary folder elsewhere for the lifetime of the object.
class ScopedTempFolder {
public:
    explicit ScopedTempFolder(const std::string& folder)
    {
        if (const char* old = std::getenv("TMPDIR"))
            m_old = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTempFolder()
    {
        if (m_old.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_old.c_str(), 1);
    }

private:
    std::string m_old;
};

// Makes every file write beyond the given size fail, as on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old {};
};

} // namespace sw::test
