#pragma once

#include "edit/Segment.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class QMimeData;
class QWidget;

namespace sw {

class KeyMapping;
struct SampleDocument;

// Slices dragged out of the window into another program: each segment is written as a WAV
// file, as Save Segment writes it, into a folder of its own that lives until the program
// exits, and offered as a list of file addresses (text/uri-list).
class SegmentDragOut final : public QObject {
    Q_OBJECT
public:
    SegmentDragOut(SampleDocument& doc, const KeyMapping& keyMapping, QWidget& source);
    ~SegmentDragOut() override;

    struct Offered {
        std::uint32_t number; // of the segment among its channel's, from 1
        Segment segment;
    };
    // The segments a drag offers: the pressed one, or every segment of its channel that
    // starts in the loop region.
    static std::vector<Offered> segmentsFor(
        const SampleDocument& doc, const Segment& pressed, bool wholeRegion);

    // Writes the files and starts the drag; nothing when a file cannot be written.
    void drag(const Segment& pressed, bool wholeRegion);

    // Runs the drag with its data; by default a QDrag from the source widget, copying.
    std::function<void(std::unique_ptr<QMimeData>)> startDrag;

private:
    // The files of the segments in a new folder; empty when one could not be written.
    QStringList writeFiles(const std::vector<Offered>& segments);

    SampleDocument& m_doc;
    const KeyMapping& m_keyMapping;
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_drags = 0;
};

} // namespace sw
