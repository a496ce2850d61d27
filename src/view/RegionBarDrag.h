#pragma once

#include "document/ViewGeometry.h"

#include <optional>
#include <string>

namespace sw {

// The region bar, which stands for the whole sample with the visible region as its
// rectangle, under the mouse: a left click beside the rectangle pages the view one view
// length towards it, a left drag on it moves the view, and a right drag stretches the view
// from the rectangle's far edge (the one away from the click).
class RegionBarDrag {
public:
    struct Change {
        ViewGeometry view;
        std::string readout; // the zoom readout's new text; empty leaves it as it is
    };

    // A button went down at column x of the bar.
    void press(const ViewGeometry& view, int x, bool rightButton);
    // The mouse moved to column x: the view it shows now, if the press moved or stretches it.
    std::optional<Change> move(const ViewGeometry& view, int x);
    // The button came up: the paged view, if the press paged.
    std::optional<Change> release(const ViewGeometry& view);

    // A press on the bar is being handled (until release).
    bool active() const { return m_active; }
    bool stretching() const { return m_stretch; }
    bool dragged() const { return m_dragged; }

private:
    bool m_active = false;
    bool m_paged = false;
    bool m_dragged = false;
    bool m_stretch = false;
    std::int64_t m_pagedStart = 0;
    int m_grab = 0; // columns from the rectangle's left edge (on a 4-column grid) to the press
    int m_anchor = 0; // the column of the edge that stays while stretching
};

} // namespace sw
