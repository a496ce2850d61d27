#pragma once

namespace sw {

class ImportSource;

// What a walk over the pages of an Ogg file finds. The decoder plays a cut-off or damaged
// Ogg file as far as it can without saying so; a copy of it would silently lose the rest.
enum class OggPages {
    NotOgg, // does not start with an Ogg page
    Whole, // every page complete, its checksum right, every stream ended
    Truncated, // the last page runs past the end, or a stream never ends
    Damaged, // a page's checksum is wrong, or something other than a page lies between pages
};

OggPages checkOggPages(ImportSource& source);

} // namespace sw
