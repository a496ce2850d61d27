/*
 * Turns the bars and beats of a document into evenly spaced slice points between its locators. A
 * division is looked up in one constant table, which gives the line count and the stride between
 * lines. The cut first checks the tempo and that the region has a frame for each division, and
 * refuses with the table untouched. Then it records undo, rewrites the whole point table,
 * optionally snaps to zero crossings, sets levels and notifies. The smoothing search starts last
 * because it works on the same table.
 */
#include "document/GridCut.h"

#include "document/SampleDocument.h"
#include "document/Tempo.h"
#include "document/ZeroCrossingSnap.h"
#include "util/Rounding.h"
#include "util/UserPrompt.h"

#include <array>

namespace sw {

namespace {
    struct DivisionInfo {
        GridDivision division;
        std::string_view name;
        std::int32_t perBar;
        std::int32_t perBeat;
        // Divisions from one line to the next: bars are counted in quarters but cut at every
        // fourth.
        std::int32_t perLine;
    };

    constexpr std::array kDivisions {
        DivisionInfo { GridDivision::Quarters, "4ths", 4, 1, 1 },
        DivisionInfo { GridDivision::Eighths, "8ths", 8, 2, 1 },
        DivisionInfo { GridDivision::Sixteenths, "16ths", 16, 4, 1 },
        DivisionInfo { GridDivision::ThirtySeconds, "32nds", 32, 8, 1 },
        DivisionInfo { GridDivision::EighthTriplets, "8t", 12, 3, 1 },
        DivisionInfo { GridDivision::SixteenthTriplets, "16t", 24, 6, 1 },
        DivisionInfo { GridDivision::Bars, "bars", 4, 1, 4 },
    };

    // infoOf() indexes the table by enum value, so a row out of order would silently give another
    // division's numbers; this stops the build instead.
    constexpr bool inMenuOrder()
    {
        for (std::size_t i = 0; i < kDivisions.size(); ++i) {
            if (static_cast<std::size_t>(kDivisions[i].division) != i)
                return false;
        }
        return true;
    }
    static_assert(inMenuOrder());

    // Every stride-th line, then the last one, which may be nearer.
    std::int64_t nextLine(std::int64_t line, std::int64_t divisions, std::int64_t stride)
    {
        // With 9 divisions and stride 4 the lines are 0, 4, 8 and 9; from 9 the next is 13, which
        // ends the caller's loop.
        return line < divisions && line + stride > divisions ? divisions : line + stride;
    }

    const DivisionInfo& infoOf(GridDivision division)
    {
        return kDivisions[static_cast<std::size_t>(division)];
    }
} // namespace

std::string_view gridDivisionName(GridDivision division)
{
    return infoOf(division).name;
}

std::optional<GridDivision> gridDivisionNamed(std::string_view name)
{
    for (const DivisionInfo& d : kDivisions) {
        if (d.name == name)
            return d.division;
    }
    return std::nullopt;
}

const char* gridDivisionChoice()
{
    // Repeats the names of kDivisions by hand, so a changed row must be changed here too.
    return "4ths|8ths|16ths|32nds|8t|16t|bars";
}

std::int32_t divisionsPerBar(GridDivision division)
{
    return infoOf(division).perBar;
}

std::int32_t divisionsPerBeat(GridDivision division)
{
    return infoOf(division).perBeat;
}

std::int32_t divisionsPerLine(GridDivision division)
{
    return infoOf(division).perLine;
}

std::int64_t gridDivisions(const SampleDocument& doc, GridDivision division)
{
    // Two bars and one beat of 16ths give 2 * 16 + 1 * 4 = 36.
    return static_cast<std::int64_t>(doc.bars) * divisionsPerBar(division)
        + static_cast<std::int64_t>(doc.beats) * divisionsPerBeat(division);
}

bool gridFitsRegion(const SampleDocument& doc, GridDivision division)
{
    const std::int64_t frameBytes = 2 * std::int64_t(doc.format.channels);
    const std::int64_t left = doc.leftLocator;
    const std::int64_t right = doc.rightLocator;
    // Locators that are equal or reversed count as an empty region, which no positive number of
    // divisions fits.
    const std::int64_t frames = right > left ? (right - left) / frameBytes : 0;
    return gridDivisions(doc, division) <= frames;
}

void fillGrid(SampleDocument& doc, std::int64_t divisions, std::int64_t stride)
{
    PointTable& table = doc.points;
    const std::int64_t channels = doc.format.channels;
    const std::int64_t length = doc.dataLength();
    const bool split = doc.splitMode();
    table[0] = SlicePoint { 0, 0, 0, 0, 1, 0 };
    table.setCount(0);
    const int passes = split ? 2 : 1;
    for (std::int64_t i = 0; i <= divisions && !table.full(); i = nextLine(i, divisions, stride)) {
        for (std::int64_t m = 1; m <= passes; ++m) {
            std::int64_t c = doc.leftLocator;
            std::int64_t d = doc.rightLocator;
            if (doc.stereo()) {
                // m = 1 lands on frame starts, m = 2 on right samples, once the fixed 50
                // bytes are added.
                c = (c & ~std::int64_t(3)) - (4 - 2 * m);
                d = (d & ~std::int64_t(3)) + 2 * (m - 1);
            }
            const std::int64_t r = roundHalfEven64(static_cast<double>(i)
                / static_cast<double>(divisions) * static_cast<double>(d - c));
            const std::int64_t f = r / (2 * channels);
            const std::int64_t test = c + 50 * channels + f * 2 * channels;
            if (test <= 100 || test >= length - 2)
                continue;
            const auto position = static_cast<std::uint32_t>(f * 2 * channels + c + 50);
            // In split mode the frame-start pass gets mark 2 and the right-sample pass mark 1;
            // otherwise the single pass gets mark 1.
            const auto mark = static_cast<std::uint8_t>(split ? 3 - m : m);
            if (!table.append(SlicePoint { position, 0, 1, 1, mark, 0 }))
                break;
        }
    }
    table.setLimitReached(table.full());
    table.setBoundaries(static_cast<std::uint32_t>(length));
}

bool cutToGrid(SampleDocument& doc, GridDivision division, const GridCutOptions& options,
    UserPrompt& prompt, const PointChangeHooks& hooks)
{
    if (!checkTempoBeforeCut(doc, prompt))
        return false;
    if (!gridFitsRegion(doc, division)) {
        prompt.error(kGridTooFineMessage);
        return false;
    }
    // Must come before fillGrid(), which discards the old points.
    if (hooks.recordPointUndo)
        hooks.recordPointUndo(doc);
    fillGrid(doc, gridDivisions(doc, division), divisionsPerLine(division));
    if (doc.snapToZero)
        snapPointsToZero(doc, true);

    // The levels are set before the search starts: with Smooth its last phase measures
    // them again, and no worker may share the table with this thread.
    const std::int32_t level = options.addAtCurrentLength ? doc.threshold + 10 : kGridLevel;
    for (std::uint32_t j = 1; j <= doc.points.count(); ++j)
        doc.points[j].level = level;

    // The locators snap to the grid just cut, which is what the waveform shows until the
    // smoothing has run.
    doc.notify(DocumentChange::Points);
    if (hooks.snapLocators)
        hooks.snapLocators(doc);
    if (options.smooth) {
        // Both flags are set before the hook runs, so the finder starts with them in place.
        doc.findPending = true;
        doc.keepPoints = true;
        if (hooks.startFinder)
            hooks.startFinder(doc);
    }
    return true;
}

} // namespace sw
