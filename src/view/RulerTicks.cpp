/*
 * Chooses a spacing for the labelled marks that leaves room for their text, divides it into minor
 * marks, and lists the marks that fall in the visible region. With a tempo the unit is a sixteenth
 * counted from the timing's origin; without one it is a millisecond counted from the start of the
 * sample. Both paths end in the same mark generator, which receives the unit size in bytes, the
 * minor step, the number of minors per label and a function for the text.
 */
#include "view/RulerTicks.h"

#include <cmath>
#include <cstdio>

namespace sw {

namespace {
    constexpr int kBeatsPerBar = 4;
    constexpr int kSixteenthsPerBeat = 4;

    // Marks every `step` units from the first one in view, with a major mark (and label) on
    // every `majorEvery`-th one; unit u stands at byte origin + u * unitBytes.
    template <typename Label>
    std::vector<RulerTick> marks(const ViewGeometry& view, double origin, double unitBytes,
        std::int64_t step, std::int64_t majorEvery, Label label)
    {
        std::vector<RulerTick> ticks;
        const double stepBytes = unitBytes * double(step);
        // Rounding up at the start and down at the end keeps marks inside the view. With origin 0,
        // 100-byte units and step 5, a view of 700 to 2000 gives i = 2 to 4, that is units 10, 15
        // and 20; if every second mark is major, 10 and 20 get labels.
        const auto first = std::int64_t(std::ceil((double(view.start()) - origin) / stepBytes));
        const auto last = std::int64_t(std::floor((double(view.end()) - origin) / stepBytes));
        for (std::int64_t i = first; i <= last; ++i) {
            const std::int64_t unit = i * step;
            const bool major = unit % (step * majorEvery) == 0;
            // The place is computed from the unit number each time, so rounding errors do not add
            // up along the ruler.
            ticks.push_back(RulerTick { view.columnOf(origin + double(unit) * unitBytes), major,
                major ? label(unit) : std::string() });
        }
        return ticks;
    }

    // The smallest of 1, 2, 5, 10, 20, 50 ... units whose marks stand `spacing` columns apart.
    std::int64_t niceStep(double columnsPerUnit, double spacing)
    {
        // At 0.3 columns per unit and a spacing of 70, 200 units span only 60 columns, so the
        // result is 500.
        std::int64_t step = 1;
        for (;;) {
            for (const std::int64_t m : { 1, 2, 5 }) {
                if (double(step * m) * columnsPerUnit >= spacing)
                    return step * m;
            }
            // Ends the search before the multiplication can overflow when a unit is almost zero
            // columns wide.
            if (step > (std::int64_t(1) << 50))
                return step;
            step *= 10;
        }
    }
} // namespace

std::string RulerTicks::secondsText(double seconds, int decimals)
{
    char text[64];
    const double magnitude = std::fabs(seconds);
    if (magnitude < 60) {
        std::snprintf(text, sizeof text, "%.*f", decimals, seconds);
    } else {
        const auto minutes = std::int64_t(magnitude / 60);
        const double rest = magnitude - double(minutes) * 60;
        // The sign is printed separately because the parts come from the magnitude. The field
        // width covers two digits, the point and the decimals, so 65.25 with two decimals becomes
        // "1:05.25".
        std::snprintf(text, sizeof text, "%s%lld:%0*.*f", seconds < 0 ? "-" : "",
            static_cast<long long>(minutes), decimals > 0 ? decimals + 3 : 2, decimals, rest);
    }
    return text;
}

std::string RulerTicks::beatText(std::int64_t sixteenth)
{
    const std::int64_t perBar = kBeatsPerBar * kSixteenthsPerBeat;
    // floor division, so that the bars before the origin count 0, -1, ...
    const std::int64_t bar = (sixteenth >= 0 ? sixteenth : sixteenth - perBar + 1) / perBar;
    // Stays within 0 to 15 even before the origin: sixteenth -1 gives bar -1 and 15 here, printed
    // as "0.4.4", and sixteenth 22 gives "2.2.3".
    const std::int64_t inBar = sixteenth - bar * perBar;
    const std::int64_t beat = inBar / kSixteenthsPerBeat;
    const std::int64_t part = inBar % kSixteenthsPerBeat;
    char text[64];
    const auto b = static_cast<long long>(bar + 1);
    if (part != 0)
        std::snprintf(text, sizeof text, "%lld.%d.%d", b, int(beat + 1), int(part + 1));
    else if (beat != 0)
        std::snprintf(text, sizeof text, "%lld.%d", b, int(beat + 1));
    else
        std::snprintf(text, sizeof text, "%lld", b);
    return text;
}

std::vector<RulerTick> RulerTicks::compute(const ViewGeometry& view, const Timing& timing)
{
    // Both values end up in divisors below, so an empty view or a zero rate yields no marks.
    if (view.length() <= 0 || timing.sampleRate == 0)
        return {};
    const double bytesPerSecond = double(timing.sampleRate) * view.blockAlign();
    const double columnsPerByte = double(view.width()) / double(view.length());
    if (timing.tempo > 0) {
        // in sixteenths: 1, 2 (eighths), 4 (beats), 16 (bars), 32, 64, ... as room allows
        const double unitBytes = 60.0 / timing.tempo * bytesPerSecond / kSixteenthsPerBeat;
        const double columnsPerUnit = unitBytes * columnsPerByte;
        std::int64_t step = 1;
        // At 10 columns per sixteenth, 4 units span 40 columns and 16 span 160, so bars are
        // labelled and the minor step becomes 4. If even 16 is too narrow, the doubling below
        // takes over.
        for (const std::int64_t s : { 1, 2, 4, 16 }) {
            step = s;
            if (double(s) * columnsPerUnit >= kLabelSpacing)
                break;
        }
        while (double(step) * columnsPerUnit < kLabelSpacing && step < (std::int64_t(1) << 40))
            step *= 2;
        // the minor marks: beats between bar labels, sixteenths between beat labels
        const std::int64_t minor = step >= 16 ? std::max<std::int64_t>(4, step / 4)
                                              : std::max<std::int64_t>(1, step / 2);
        return marks(view, double(timing.origin), unitBytes, minor, step / minor,
            [](std::int64_t unit) { return beatText(unit); });
    }
    // in milliseconds
    const double unitBytes = bytesPerSecond / 1000.0;
    const std::int64_t step = niceStep(unitBytes * columnsPerByte, kLabelSpacing);
    // Keeps the minor step a whole divisor of the label step: 500 gives 100, 2 gives 1, and 1
    // stays 1, which makes every mark major.
    const std::int64_t minor = step % 5 == 0 ? step / 5 : step / 2 > 0 ? step / 2 : step;
    const int decimals = step >= 1000 ? 0 : step >= 100 ? 1 : step >= 10 ? 2 : 3;
    return marks(view, 0.0, unitBytes, minor, step / minor,
        [decimals](std::int64_t ms) { return secondsText(double(ms) / 1000.0, decimals); });
}

} // namespace sw
