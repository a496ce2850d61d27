/*
 * Turns pressed segments into WAV files and hands them to a drag. drag runs the steps in order:
 * segmentsFor picks the segments, writeFiles puts them on disk, and startDrag gets their file
 * addresses. An empty result from either of the first two ends the drag before it begins. The
 * files must be complete before startDrag, because the receiving program reads them by path.
 */
#include "app/SegmentDragOut.h"

#include "document/SampleDocument.h"
#include "document/SegmentReader.h"
#include "export/SaveNames.h"
#include "export/WaveWriter.h"

#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace sw {

// The source widget is also the QObject parent, so it outlives this object and the reference kept
// in startDrag stays good.
SegmentDragOut::SegmentDragOut(SampleDocument& doc, const KeyMapping& keyMapping, QWidget& source)
    : QObject(&source)
    , m_doc(doc)
    , m_keyMapping(keyMapping)
{
    startDrag = [&source](std::unique_ptr<QMimeData> data) {
        auto* drag = new QDrag(&source);
        // QDrag takes ownership of the data, hence the release; exec returns when the drag has
        // ended.
        drag->setMimeData(data.release());
        drag->exec(Qt::CopyAction);
    };
}

SegmentDragOut::~SegmentDragOut() = default;

std::vector<SegmentDragOut::Offered> SegmentDragOut::segmentsFor(
    const SampleDocument& doc, const Segment& pressed, bool wholeRegion)
{
    std::vector<Offered> segments;
    for (std::uint32_t i = 0;; ++i) {
        const std::optional<Segment> s = boundarySegment(doc, i, pressed.channel);
        if (!s)
            break;
        // A segment that starts inside the region counts even if it ends past the right locator;
        // an empty one is left out. Skipped segments still use up their number, so the first one
        // offered may be number 5.
        const bool wanted = wholeRegion
            ? s->start >= doc.leftLocator && s->start < doc.rightLocator && s->end > s->start
            : s->start == pressed.start && s->end == pressed.end;
        if (wanted)
            segments.push_back(Offered { i + 1, *s });
    }
    return segments;
}

QStringList SegmentDragOut::writeFiles(const std::vector<Offered>& segments)
{
    if (!m_folder)
        m_folder = std::make_unique<QTemporaryDir>();
    // A folder per drag: files an earlier drop still reads stay as they were.
    const QString folder = m_folder->filePath(QString::number(++m_drags));
    if (!m_folder->isValid() || !QDir().mkpath(folder))
        return {};
    const bool split = m_doc.splitMode();
    const std::string base
        = (QDir(folder).filePath(
               QFileInfo(QString::fromStdString(m_doc.fileName)).completeBaseName()))
              .toStdString();
    // Reads the first segment, so the list must not be empty; drag checks that beforehand.
    const char letter = split ? (segments.front().segment.channel == 2 ? 'L' : 'R') : 0;
    const std::uint32_t count = m_doc.boundaries.count();

    SegmentReader reader;
    WaveWriter writer(m_doc, reader, m_keyMapping);
    QStringList files;
    for (const auto& [number, s] : segments) {
        const std::string path
            = segmentFileName(base, number, digitCount(count + 1), letter, ".wav");
        // As Save Segment: one channel's samples in split mode, the frames otherwise.
        const std::uint32_t length = split ? (s.end - s.start) / 2 : s.end - s.start;
        writer.writeSampleFile(path, s.start, length, m_doc.stereo() && !split ? 2 : 1);
        // One failure gives up the whole drag; files already written stay in the temporary folder.
        if (writer.saveError())
            return {};
        files << QString::fromStdString(path);
    }
    return files;
}

void SegmentDragOut::drag(const Segment& pressed, bool wholeRegion)
{
    const std::vector<Offered> segments = segmentsFor(m_doc, pressed, wholeRegion);
    if (segments.empty() || !m_doc.documentPresent)
        return;
    const QStringList files = writeFiles(segments);
    if (files.isEmpty())
        return;
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data->setUrls(urls);
    startDrag(std::move(data));
}

} // namespace sw
