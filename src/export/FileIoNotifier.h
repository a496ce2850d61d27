#pragma once

#include "export/GigaNotifier.h"

#include <string>

namespace sw {

// The GigaSampler notification through the vendor library FileIO, loaded by name for each
// call and unloaded after it. Where the library is not installed (every Linux system) the
// call reports it missing.
class FileIoNotifier final : public GigaNotifier {
public:
    static constexpr const char* kLibraryName = "FileIO.dll";
    static constexpr const char* kEntryName = "NotifyGSAppOfNewInstrument";

    explicit FileIoNotifier(std::string library = kLibraryName)
        : m_library(std::move(library))
    {
    }

    Result notifyNewInstrument(const std::string& path) override;

private:
    std::string m_library;
};

} // namespace sw
