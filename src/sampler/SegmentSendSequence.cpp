/*
 * Cuts the document's loop region into byte spans on a worker thread and passes them to the driver
 * one at a time. execute() picks region or segment mode; both end in send(), which checks for an
 * abort, starts the transfer on the main thread and sleeps until resume() is called. Segment mode
 * changes the document's locators, and in split mode its channels and boundaries too, while it
 * runs; guard objects put them back on the way out.
 */
#include "sampler/SegmentSendSequence.h"

#include "document/SampleDocument.h"

#include <memory>

namespace sw {

namespace {
    // Rounds down to a stereo frame of two 16-bit words, 4 bytes: 10 gives 8.
    constexpr std::uint32_t floor4(std::uint32_t v)
    {
        return v & ~3u;
    }

    // What the sequence changes for a pass and must give back, even when a send fails.
    class RestoreOnExit {
    public:
        // The restore runs in a destructor, so it must not throw: that would end the program.
        // Whatever it captures by reference has to be declared before the guard.
        explicit RestoreOnExit(std::function<void()> restore)
            : m_restore(std::move(restore))
        {
        }
        ~RestoreOnExit() { m_restore(); }
        // A copy would run the restore twice.
        RestoreOnExit(const RestoreOnExit&) = delete;
        RestoreOnExit& operator=(const RestoreOnExit&) = delete;

    private:
        std::function<void()> m_restore;
    };
} // namespace

// The document, the driver and the abort flag are held by reference and must outlive the thread.
SegmentSendSequence::SegmentSendSequence(MainThread& mainThread, SampleDocument& document,
    SamplerDriver& driver, Options options, std::atomic<bool>& abortFlag,
    std::function<void()> finished)
    : Worker(mainThread)
    , m_doc(document)
    , m_driver(driver)
    , m_options(options)
    , m_abort(abortFlag)
    , m_finished(std::move(finished))
{
}

void SegmentSendSequence::resume()
{
    // Notified under the lock: the sequence may end and be freed as soon as it sees the flag,
    // so nothing of it may be touched once the lock is released.
    std::lock_guard lock(m_mutex);
    m_resumed = true;
    m_wake.notify_all();
}

// The flag stays set until it is taken here, so a resume() that comes before the wait, even from
// inside sendSample(), is not lost. Clearing it makes the next sample wait for its own wake-up.
void SegmentSendSequence::suspend()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_resumed; });
    m_resumed = false;
}

bool SegmentSendSequence::aborted()
{
    if (m_abort)
        return true;
    bool driverAborted = false;
    synchronize([&] { driverAborted = m_driver.isAborted(); });
    return driverAborted;
}

// An abort during the transfer still returns true; the check in the next call catches it. The
// driver has to call resume() for each sample it is given, or the thread sleeps on.
bool SegmentSendSequence::send(const SendSampleArgs& args)
{
    if (aborted())
        return false;
    synchronize([&] { m_driver.sendSample(args); });
    suspend();
    return true;
}

SendSampleArgs SegmentSendSequence::sampleArgs(std::uint32_t start, std::uint32_t length) const
{
    SendSampleArgs a;
    a.name = m_name;
    a.sampleNumber = m_sampleNumber;
    a.start = start;
    a.length = length;
    a.channels = static_cast<std::uint8_t>(m_doc.format.channels);
    a.sampleRate = m_doc.format.sampleRate;
    a.bits = static_cast<std::uint8_t>(m_doc.format.bitsPerSample);
    a.linked = m_doc.stereo() && !m_doc.splitMode();
    a.singleSample = m_options.regionMode;
    a.sentChannels = a.linked ? 2 : 1;
    // Counts from 1 within this run: with position 5 and offset 10 the third sample has number 17
    // and shows as 17 - 15 + 1 = 3.
    a.displayNumber = static_cast<std::int32_t>(
        m_sampleNumber - std::uint32_t(m_options.position + m_options.offset) + 1);
    return a;
}

void SegmentSendSequence::execute()
{
    m_abort = false;
    m_doc.busy = true;
    const int firstChannel = m_doc.firstChannel;
    const int lastChannel = m_doc.lastChannel;
    RestoreOnExit restoreChannels([&] {
        m_doc.firstChannel = firstChannel;
        m_doc.lastChannel = lastChannel;
    });
    // Boundary marks run opposite to channel numbers in split mode: channel 1 has mark 2, channel
    // 2 has mark 1.
    const std::uint8_t mark
        = m_doc.splitMode() ? static_cast<std::uint8_t>(3 - m_doc.firstChannel) : 1;
    m_doc.boundaries.startSentinel().channel = mark;
    m_doc.boundaries.endSentinel().channel = mark;

    m_sampleNumber = static_cast<std::uint32_t>(m_options.position + m_options.offset);
    if (m_options.regionMode)
        sendRegion();
    else
        sendSegments();
}

void SegmentSendSequence::sendRegion()
{
    const std::uint32_t left = m_doc.leftLocator;
    const std::uint32_t right = m_doc.rightLocator;
    std::uint32_t start = left;
    // Crossed locators would make the unsigned difference wrap, so they give 0.
    std::uint32_t length = right > left ? right - left : 0;
    if (m_doc.stereo()) {
        start = floor4(left);
        if (m_doc.splitMode() && m_options.side == 'R')
            start += 2;
        // One channel's bytes of the whole frames in the region; a region too short for a
        // frame gives an empty sample rather than a length that wraps round.
        const std::uint32_t frameBytes = right > start ? (right - start) / 8 * 4 : 0;
        // Split mode leaves out the last word: 20 bytes of region give 20 / 8 * 4 = 8 bytes, less
        // 2 is 6.
        const std::uint32_t trim = m_doc.splitMode() ? 2 : 0;
        length = frameBytes > trim ? frameBytes - trim : 0;
    }
    const std::string file = fileNamePart(m_doc.fileName);
    // Cuts at the first dot, so "kick.v2.wav" gives "kick"; a name without a dot stays whole.
    m_name = file.substr(0, file.find('.'));
    send(sampleArgs(start, length));
}

void SegmentSendSequence::sendSegments()
{
    const bool split = m_doc.splitMode();
    if (split) {
        const int c = m_options.side == 'R' ? 2 : 1;
        m_doc.firstChannel = c;
        m_doc.lastChannel = c;
    }
    const std::uint32_t left = m_doc.leftLocator;
    const std::uint32_t right = m_doc.rightLocator;
    std::unique_ptr<BoundaryList> saved;
    // The split pass compacts the boundary list in place, so the full list is copied first.
    if (split)
        saved = std::make_unique<BoundaryList>(m_doc.boundaries);
    RestoreOnExit restore([&] {
        m_doc.leftLocator = left;
        m_doc.rightLocator = right;
        if (saved)
            m_doc.boundaries = *saved;
    });
    // The body runs at most once: split mode has set both ends to the same channel, and otherwise
    // the break ends it.
    for (int c = m_doc.firstChannel; c <= m_doc.lastChannel && !m_abort; ++c) {
        sendSegmentsOfChannel(c);
        m_doc.leftLocator = left;
        m_doc.rightLocator = right;
        if (!split)
            break; // both channels go together as one pass
    }
}

void SegmentSendSequence::sendSegmentsOfChannel(int c)
{
    BoundaryList& list = m_doc.boundaries;
    std::uint8_t m = 1;
    if (m_doc.splitMode()) {
        m = static_cast<std::uint8_t>(3 - c);
        // Moves the entries of this channel to the front. The write index never passes the read
        // index, so no unread entry is overwritten.
        std::uint32_t kept = 0;
        for (std::uint32_t i = 1; i <= list.count(); ++i) {
            if (list[i].channel == m)
                list[++kept] = list[i];
        }
        const std::uint32_t dataLength = m_doc.dataLength();
        list.setCount(kept);
        // The limits follow the channel's own words: with 100 data bytes, channel 1 spans 0 to 98
        // and channel 2 spans 2 to 100.
        list.startSentinel().position = c == 1 ? 0 : 2;
        list.startSentinel().channel = m;
        list.endSentinel() = SlicePoint {};
        list.endSentinel().position = c == 1 ? dataLength - 2 : dataLength;
        list.endSentinel().channel = m;
        // The locators shift the same way: 10 and 23 become 8 and 18 for channel 1, 10 and 20 for
        // channel 2.
        if (c == 1) {
            m_doc.leftLocator = floor4(m_doc.leftLocator);
            m_doc.rightLocator = floor4(m_doc.rightLocator) - 2;
        } else {
            m_doc.leftLocator = floor4(m_doc.leftLocator) + 2;
            m_doc.rightLocator = floor4(m_doc.rightLocator);
        }
    } else if (m_doc.stereo()) {
        m_doc.leftLocator = floor4(m_doc.leftLocator);
        m_doc.rightLocator = floor4(m_doc.rightLocator);
    }
    const std::uint32_t left = m_doc.leftLocator;
    const std::uint32_t right = m_doc.rightLocator;

    // Both loops rely on boundaries in ascending order. The strict comparisons keep one that lies
    // on a locator from making an empty segment: locators 0 and 100 with boundaries 0, 40 and 100
    // give the cuts 0, 40, 100, so two segments.
    std::uint32_t a = 1;
    while (a <= list.count() && !(list[a].position > left && list[a].channel == m))
        ++a;
    std::vector<std::uint32_t> cuts { left };
    for (std::uint32_t k = a; k <= list.count() && list[k].position < right; ++k)
        cuts.push_back(list[k].position);
    cuts.push_back(right);

    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::uint32_t length = cuts[i + 1] - cuts[i];
        // Positions count the bytes of both channels, the length those of one: a span of 4096
        // gives 2048.
        if (m_doc.stereo())
            length /= 2;
        if (!send(sampleArgs(cuts[i], length)))
            return;
        // No step after the last segment, so the number stays that of the last sample sent.
        if (i + 2 < cuts.size())
            ++m_sampleNumber;
    }
}

void SegmentSendSequence::onTerminate()
{
    // Calling an empty std::function would throw.
    if (m_finished)
        m_finished();
}

} // namespace sw
