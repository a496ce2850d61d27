#include "document/UndoRecord.h"

#include "document/EditHost.h"
#include "document/SampleDocument.h"
#include "util/PageMemory.h"
#include "util/TempFile.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

namespace sw {

namespace {
    bool isPointKind(UndoKind k)
    {
        const auto code = static_cast<int>(k);
        return (code >= 3 && code <= 8) || k == UndoKind::PointsChanged
            || k == UndoKind::PointRemoved;
    }

    bool isWholeKind(UndoKind k)
    {
        return k == UndoKind::WholeSample || k == UndoKind::SampleReplacedKeep
            || k == UndoKind::SampleReplacedFindNew;
    }

    std::uint16_t channelCount(const SampleDocument& doc)
    {
        return doc.stereo() ? 2 : 1;
    }
} // namespace

UndoRecord::UndoRecord(bool recordingEnabled)
    : m_enabled(recordingEnabled)
{
    if (!recordingEnabled)
        return;
    try {
        m_file = TempFile::create("QZT");
    } catch (const FileError&) {
        // Undo of sample data stays off for the run; point edits still work.
    }
}

UndoRecord::~UndoRecord() = default;

void UndoRecord::setRecordingEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        forget();
}

void UndoRecord::forget()
{
    m_kind = UndoKind::None;
    m_available = false;
    m_savedOffset = 0;
    m_savedLength = 0;
    if (m_file) {
        try {
            m_file->truncate(0);
        } catch (const FileError&) {
            // The length kept beside the file already says it holds nothing.
        }
    }
}

void UndoRecord::reset()
{
    forget();
}

void UndoRecord::setRecord(UndoKind kind)
{
    m_kind = kind;
    m_available = true;
}

void UndoRecord::saveFormat(const SampleDocument& doc)
{
    m_savedChannels = channelCount(doc);
    m_savedRate = doc.format.sampleRate;
    m_savedLinked = doc.channelMode == ChannelMode::Linked;
}

void UndoRecord::writeSaved(const std::uint8_t* data, std::uint32_t length, std::uint32_t offset)
{
    try {
        m_file->truncate(0);
        m_file->writeAt(0, data, length);
    } catch (const FileError&) {
        forget();
        throw;
    }
    m_savedOffset = offset;
    m_savedLength = length;
}

void UndoRecord::doUndo(const SampleDocument& doc)
{
    recordSampleReplaced(doc, UndoKind::WholeSample);
}

void UndoRecord::recordSampleReplaced(
    const SampleDocument& doc, UndoKind kind, bool pcmAlreadySaved)
{
    if (!recording()) {
        forget();
        return;
    }
    if (pcmAlreadySaved) {
        m_savedOffset = 0;
        m_savedLength = doc.dataLength();
    } else {
        writeSaved(doc.buffer.data(), doc.dataLength(), 0);
    }
    saveFormat(doc);
    m_points = doc.points;
    setRecord(kind);
}

void UndoRecord::recordRange(
    const SampleDocument& doc, UndoKind kind, std::uint32_t offset, std::uint32_t length)
{
    if (!recording()) {
        forget();
        return;
    }
    if (offset > doc.dataLength() || length > doc.dataLength() - offset)
        throw std::out_of_range("undo range outside the sample data");
    writeSaved(doc.buffer.data() + offset, length, offset);
    if (kind == UndoKind::RandomisedWithPoints)
        m_points = doc.points;
    setRecord(kind);
}

void UndoRecord::recordSampleRate(const SampleDocument& doc)
{
    if (!recording()) {
        forget();
        return;
    }
    m_savedRate = doc.format.sampleRate;
    setRecord(UndoKind::SampleRateChanged);
}

void UndoRecord::recordPoints(const SampleDocument& doc)
{
    m_points = doc.points;
    setRecord(UndoKind::PointsChanged);
}

void UndoRecord::recordPointMoved(std::uint32_t index, std::uint32_t oldPosition)
{
    m_savedIndex = index;
    m_savedPosition = oldPosition;
    setRecord(UndoKind::PointMoved);
}

void UndoRecord::recordPointAdded(std::uint32_t index, std::uint32_t position)
{
    m_savedIndex = index;
    m_savedPosition = position;
    setRecord(UndoKind::PointAdded);
}

void UndoRecord::recordPointFlag(UndoKind kind, std::uint32_t index)
{
    m_savedIndex = index;
    setRecord(kind);
}

void UndoRecord::undo(SampleDocument& doc, EditHost& host)
{
    if (!m_available) {
        host.redraw();
        return;
    }
    const UndoKind k = m_kind;
    doc.busy = true;
    // The modified mark and the Undo caption change with every step.
    DocumentChange changes = DocumentChange::Points | DocumentChange::Modified;

    // The data goes first: when the undo file cannot be read the document stays as it was.
    std::exception_ptr recordLost;
    const bool dataKind = !isPointKind(k) && k != UndoKind::SampleRateChanged;
    const bool swapsData = dataKind && m_savedLength > 0;
    if (swapsData) {
        try {
            swapData(doc);
        } catch (const FileError&) {
            if (m_kind != UndoKind::None) { // the document was not touched
                doc.busy = false;
                throw;
            }
            recordLost = std::current_exception();
        }
    }

    doc.undoCaption = doc.undoCaption == "&Undo" ? "&Redo" : "&Undo";
    if (k == UndoKind::RandomisedWithPoints || isWholeKind(k) || k == UndoKind::PointsChanged)
        std::swap(doc.points, m_points);

    if (doc.titleWasClean) {
        doc.modified = false;
        doc.titleWasClean = false;
    } else if (!isPointKind(k)) {
        doc.titleWasClean = !doc.modified;
        doc.modified = true;
    }

    if (k == UndoKind::SampleRateChanged) {
        host.stopPlayback();
        host.closeOutput();
        std::swap(doc.format.sampleRate, m_savedRate);
        doc.playbackRate = doc.format.sampleRate;
        changes |= DocumentChange::Format;
        host.formatChanged();
    } else if (isWholeKind(k)) {
        if (k == UndoKind::WholeSample)
            m_savedRate = doc.format.sampleRate;
        if (m_savedChannels != channelCount(doc) || m_savedRate != doc.format.sampleRate)
            swapFormat(doc, host);
        const std::uint32_t length = doc.dataLength();
        doc.view = VisibleRegion { 0, length, length };
        doc.leftLocator = 0;
        doc.rightLocator = length;
        changes |= DocumentChange::Format | DocumentChange::View | DocumentChange::Selection;
        host.stopPlayback();
        if (k == UndoKind::SampleReplacedFindNew) {
            doc.findPending = true;
            doc.keepPoints = false;
        }
    } else if (isPointKind(k) && k != UndoKind::PointsChanged) {
        undoPoint(doc);
    } else if (swapsData) {
        host.refreshBuffers();
    }

    if (doc.view.end > doc.dataLength()) {
        doc.view.end = doc.dataLength();
        doc.view.start = std::min(doc.view.start, doc.view.end);
        doc.view.length = doc.view.end - doc.view.start;
        changes |= DocumentChange::View;
    }
    if (swapsData)
        changes |= DocumentChange::Sample;
    doc.busy = false;
    doc.notify(changes);
    host.redraw();
    if (recordLost)
        std::rethrow_exception(recordLost);
}

// Exchanges the saved bytes with the document's. Throws FileError: with the record intact
// when the document is unchanged, with the record forgotten when the document was restored
// but its previous bytes could not be kept for a redo.
void UndoRecord::swapData(SampleDocument& doc)
{
    const bool whole = isWholeKind(m_kind);
    const std::uint32_t offset = whole ? 0 : m_savedOffset;
    if (!whole && (offset > doc.dataLength() || m_savedLength > doc.dataLength() - offset))
        throw FileError("The undo record does not fit the sample data");
    const std::uint32_t current = whole ? doc.dataLength() : m_savedLength;
    // The whole sample may pass through here: memory in huge pages spares the faults.
    PageMemory scratch(current);
    if (current > 0)
        std::memcpy(scratch.data(), doc.buffer.data() + offset, current);

    if (whole)
        doc.buffer.resize(m_savedLength);
    std::size_t got = 0;
    try {
        got = m_file->readAt(0, doc.buffer.data() + offset, m_savedLength);
    } catch (const FileError&) {
    }
    if (got != m_savedLength) {
        if (whole)
            doc.buffer.resize(current);
        std::memcpy(doc.buffer.data() + offset, scratch.data(), current);
        throw FileError("Cannot read the undo file " + m_file->path());
    }
    try {
        m_file->truncate(0);
        m_file->writeAt(0, scratch.data(), current);
    } catch (const FileError&) {
        forget();
        throw;
    }
    m_savedOffset = offset;
    m_savedLength = current;
}

void UndoRecord::swapFormat(SampleDocument& doc, EditHost& host)
{
    host.closeOutput();
    const std::uint16_t channels = m_savedChannels;
    const std::uint32_t rate = m_savedRate;
    m_savedChannels = channelCount(doc);
    m_savedRate = doc.format.sampleRate;
    doc.format = WaveFormat::pcm16(channels, rate);
    doc.playbackRate = rate;
    doc.playbackChannels = static_cast<std::uint8_t>(channels);
    if (channels == 2) {
        doc.channelMode = m_savedLinked ? ChannelMode::Linked : ChannelMode::Split;
        doc.firstChannel = 1;
        doc.lastChannel = 2;
    } else {
        doc.channelMode = ChannelMode::Linked;
        doc.firstChannel = doc.lastChannel = 1;
    }
    host.formatChanged();
}

void UndoRecord::undoPoint(SampleDocument& doc)
{
    PointTable& table = doc.points;
    const bool indexed = m_savedIndex >= 1 && m_savedIndex <= table.count();
    switch (m_kind) {
    case UndoKind::PointRemoved: {
        const std::uint32_t at = table.firstAbove(m_savedPosition);
        table.insertAt(at, m_savedEntry);
        m_savedIndex = at;
        m_kind = UndoKind::PointAdded;
        break;
    }
    case UndoKind::PointAdded: {
        if (indexed)
            m_savedEntry = table[m_savedIndex];
        const std::uint32_t at = table.firstAtOrAbove(m_savedPosition);
        table.removeAt(at);
        m_kind = UndoKind::PointRemoved;
        break;
    }
    case UndoKind::PointMoved: {
        if (!indexed)
            break;
        SlicePoint entry = table[m_savedIndex];
        table.removeAt(m_savedIndex);
        const std::uint32_t at = table.firstAtOrAbove(m_savedPosition);
        const std::uint32_t movedFrom = entry.position;
        entry.position = m_savedPosition;
        table.insertAt(at, entry);
        m_savedPosition = movedFrom;
        m_savedIndex = at;
        break;
    }
    case UndoKind::PointEnabled:
    case UndoKind::PointDisabled:
    case UndoKind::PointLocked:
    case UndoKind::PointUnlocked:
        if (!indexed)
            break;
        if (m_kind == UndoKind::PointEnabled) {
            table[m_savedIndex].enabled = 0;
            m_kind = UndoKind::PointDisabled;
        } else if (m_kind == UndoKind::PointDisabled) {
            table[m_savedIndex].enabled = 1;
            m_kind = UndoKind::PointEnabled;
        } else if (m_kind == UndoKind::PointUnlocked) {
            table[m_savedIndex].locked = 1;
            m_kind = UndoKind::PointLocked;
        } else {
            table[m_savedIndex].locked = 0;
            m_kind = UndoKind::PointUnlocked;
        }
        break;
    default:
        break;
    }
}

} // namespace sw
