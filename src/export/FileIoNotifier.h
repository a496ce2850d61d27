#pragma once

#include "export/GigaNotifier.h"

#include <string>

namespace sw {

// The GigaSampler notification through the vendor library FileIO, loaded by name for each
// call and unloaded after it. The library and GigaSampler itself exist only for Windows:
// elsewhere the default notifier has nothing to do; a missing library on Windows is reported.
class FileIoNotifier final : public GigaNotifier {
public:
    static constexpr const char* kEntryName = "NotifyGSAppOfNewInstrument";
#ifdef _WIN32
    static constexpr const char* kLibraryName = "FileIO.dll";
#else
    static constexpr const char* kLibraryName = "";
#endif

    // An empty name: no library can exist here.
    explicit FileIoNotifier(std::string library = kLibraryName)
        : m_library(std::move(library))
    {
    }

    Result notifyNewInstrument(const std::string& path) override;

private:
    std::string m_library;
};

} // namespace sw
