// Preloaded into the program under test: the n-th rename() of the process fails with EIO,
// or ends the process with SIGKILL before it happens, as the variable
// SLICEWRIGHT_RENAME_FAULT ("n:eio" or "n:kill") says.

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {
std::atomic<long> g_calls { 0 };

using RenameFunction = int (*)(const char*, const char*);
} // namespace

extern "C" int rename(const char* from, const char* to)
{
    static const auto real = reinterpret_cast<RenameFunction>(::dlsym(RTLD_NEXT, "rename"));
    const char* fault = std::getenv("SLICEWRIGHT_RENAME_FAULT");
    const long call = g_calls.fetch_add(1) + 1;
    if (fault) {
        char* end = nullptr;
        const long at = std::strtol(fault, &end, 10);
        if (call == at && end && *end == ':') {
            if (std::strcmp(end + 1, "kill") == 0)
                ::kill(::getpid(), SIGKILL);
            errno = EIO;
            return -1;
        }
    }
    return real(from, to);
}
