#pragma once

#include <cstdint>

namespace sw {

// What part of the document a change touched. The document's owner hears of every change
// through one DocumentObserver; the window turns the notices into its model's signals.
enum class DocumentChange : std::uint32_t {
    None = 0,
    Points = 1u << 0, // the point table or the threshold: the active points follow
    Sample = 1u << 1, // the sample data (its length may have changed)
    Format = 1u << 2, // rate, channels, channel mode or selected channels
    View = 1u << 3, // the visible region or the box's column geometry
    Selection = 1u << 4, // the selected segment or the locators
    Busy = 1u << 5, // the busy state
    Modified = 1u << 6, // the modified mark or the file name
    Tempo = 1u << 7, // bars, beats or tempo
    // A document loaded or closed: everything is new.
    All = (1u << 8) - 1,
};

constexpr DocumentChange operator|(DocumentChange a, DocumentChange b)
{
    return static_cast<DocumentChange>(
        static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

constexpr DocumentChange& operator|=(DocumentChange& a, DocumentChange b)
{
    return a = a | b;
}

// True when the set a holds any change of b.
constexpr bool touches(DocumentChange a, DocumentChange b)
{
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    // Called on the main thread after the document changed, its derived state (the active
    // points) already up to date.
    virtual void documentChanged(DocumentChange changes) = 0;
};

} // namespace sw
