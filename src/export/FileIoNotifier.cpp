#include "export/FileIoNotifier.h"

#include <dlfcn.h>

namespace sw {

GigaNotifier::Result FileIoNotifier::notifyNewInstrument(const std::string& path)
{
    if (m_library.empty())
        return Result::NotOnThisSystem;
    void* library = dlopen(m_library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return Result::LibraryMissing;
    // The library's result says nothing about the file, which is complete already.
    using Entry = int (*)(const char*);
    const auto entry = reinterpret_cast<Entry>(dlsym(library, kEntryName));
    if (entry)
        entry(path.c_str());
    dlclose(library);
    return entry ? Result::Notified : Result::EntryMissing;
}

} // namespace sw
