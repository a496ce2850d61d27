/*
 * Turns a press, moves and a release on the bar into new views. The press decides between
 * stretching, paging and moving, and stores what the later calls need; moves return a view at
 * once, whereas a page waits for the release. Returned views are settled, which fits them to the
 * sample's bounds.
 */
#include "view/RegionBarDrag.h"

#include "util/Rounding.h"
#include "view/ViewZoom.h"

#include <algorithm>

namespace sw {

namespace {
    // Rounded toward zero onto a multiple of the unit, as the integer division does.
    std::int64_t onGrid(std::int64_t value, std::int64_t unit)
    {
        return value / unit * unit;
    }
} // namespace

void RegionBarDrag::press(const ViewGeometry& view, int x, bool rightButton)
{
    m_active = true;
    m_paged = false;
    m_dragged = false;
    m_stretch = false;
    const int left = view.regionColumnOf(double(view.start()));
    // At least one column wide, so a tiny region that rounds to nothing can still be grabbed.
    const int right = std::max(left + 1, view.regionColumnOf(double(view.end())));
    if (rightButton) {
        m_stretch = true;
        // Compares x with the middle of the rectangle. For a view of 200 to 400 in 1000 bytes on a
        // 100-column bar the middle is column 30: from there on the left edge, column 20, is the
        // anchor, otherwise column 40.
        const bool rightHalf = x >= (double(view.start()) + double(view.length()) / 2.0)
                / double(std::max<std::uint32_t>(1, view.dataLength())) * view.width();
        m_anchor = rightHalf ? left : view.regionColumnOf(double(view.end()));
        return;
    }
    if (x < left || x >= right) {
        m_paged = true;
        m_pagedStart = view.start() + (x < left ? -view.length() : view.length());
        return;
    }
    // With left = 22 and x = 27 the grab is 27 - 20 = 7.
    m_grab = x - 4 * (left / 4);
}

std::optional<RegionBarDrag::Change> RegionBarDrag::move(const ViewGeometry& view, int x)
{
    if (!m_active || m_paged)
        return std::nullopt;
    m_dragged = true;
    if (m_stretch) {
        const int at = std::clamp(x, 0, view.width());
        const std::int64_t position = onGrid(view.regionPositionAt(at), 4);
        // The side of the anchor the mouse is on decides which end of the view follows it.
        const ViewGeometry next = (at < m_anchor ? view.withRegion(position, view.end())
                                                 : view.withRegion(view.start(), position))
                                      .settled();
        return Change { next, ViewZoom::wholeFactorText(next.zoomFactor()) };
    }
    const std::int64_t start = onGrid(view.regionPositionAt(x - m_grab), view.blockAlign());
    return Change { view.withRegion(start, start + view.length()).settled(), {} };
}

std::optional<RegionBarDrag::Change> RegionBarDrag::release(const ViewGeometry& view)
{
    // Must be read before the flags are cleared.
    const bool paged = m_active && m_paged;
    m_active = false;
    m_paged = false;
    m_dragged = false;
    m_stretch = false;
    if (!paged)
        return std::nullopt;
    return Change { view.withRegion(m_pagedStart, m_pagedStart + view.length()).settled(), {} };
}

} // namespace sw
