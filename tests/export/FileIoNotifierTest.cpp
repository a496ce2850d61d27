#include "export/FileIoNotifier.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace sw {

// The library is looked up by name at every call: absent, without the entry, or present;
// a present entry receives the path. Off Windows the default has no library to look for.
TEST(FileIoNotifier, LoadsTheLibraryByNameForEachCall)
{
    EXPECT_EQ(
        FileIoNotifier().notifyNewInstrument("/tmp/a.gig"), GigaNotifier::Result::NotOnThisSystem);
    EXPECT_EQ(FileIoNotifier("/nonexistent/libFileIO.so").notifyNewInstrument("/tmp/a.gig"),
        GigaNotifier::Result::LibraryMissing);
    EXPECT_EQ(FileIoNotifier(SW_FAKE_FILEIO_WITHOUT_ENTRY).notifyNewInstrument("/tmp/a.gig"),
        GigaNotifier::Result::EntryMissing);

    // Held open here so that what the entry recorded outlives the notifier's unload.
    void* held = dlopen(SW_FAKE_FILEIO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(held, nullptr) << dlerror();
    using Last = const char* (*)();
    const auto last = reinterpret_cast<Last>(dlsym(held, "swLastInstrument"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(FileIoNotifier(SW_FAKE_FILEIO).notifyNewInstrument("/music/kit one.gig"),
        GigaNotifier::Result::Notified);
    EXPECT_STREQ(last(), "/music/kit one.gig");
    dlclose(held);
}

} // namespace sw
