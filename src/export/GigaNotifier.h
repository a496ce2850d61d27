#pragma once

#include <string>

namespace sw {

// How a running GigaSampler hears of a new instrument file: through the vendor's library,
// when it is installed. The bank writer only talks to this interface, so tests can stand in
// for the library.
class GigaNotifier {
public:
    // NotOnThisSystem: the library exists only for Windows; there is nothing to tell.
    enum class Result { Notified, LibraryMissing, EntryMissing, NotOnThisSystem };

    virtual ~GigaNotifier() = default;

    // Hands the full path of a complete file to the library.
    virtual Result notifyNewInstrument(const std::string& path) = 0;
};

} // namespace sw
