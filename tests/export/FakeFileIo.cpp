// A stand-in for the GigaSampler vendor library, loaded by the notification tests.
#include <string>

namespace {
std::string g_lastInstrument;
} // namespace

extern "C" {
#ifdef SW_WITH_ENTRY
__attribute__((visibility("default"))) int NotifyGSAppOfNewInstrument(const char* path)
{
    g_lastInstrument = path;
    return 1;
}
#endif

// What the test reads back while it keeps the library loaded.
__attribute__((visibility("default"))) const char* swLastInstrument()
{
    return g_lastInstrument.c_str();
}
}
