#pragma once

#include "export/SaveWorker.h"

namespace sw {

// Save Segment of the context menu: the segment of the selected segment's channel under the
// x coordinate where the menu was opened.
class SaveSegmentUnderPointerWorker : public SaveWorker {
public:
    SaveSegmentUnderPointerWorker(MainThread& mainThread, WaveWriter& writer,
        std::string chosenName, int mouseX, int viewWidth, Completion completion);

    struct Span {
        std::uint32_t start, end;
    };
    // The segment under x of a view viewWidth pixels wide.
    static Span segmentAt(const SampleDocument& doc, int mouseX, int viewWidth);

protected:
    void execute() override;

private:
    int m_mouseX;
    int m_viewWidth;
};

} // namespace sw
