#pragma once

#include <string>

namespace sw {

// The files that must not outlive the program when it is ended by SIGTERM or SIGINT: the
// temporary files of saves under way. Registering and unregistering may happen on any
// thread; removeAll() is safe inside a signal handler.
class InterruptCleanup {
public:
    class Entry;

    // Records a path; the returned entry stays valid until release().
    static Entry* add(const std::string& path);
    static void release(Entry* entry);

    // Unlinks every recorded path. Async-signal-safe.
    static void removeAll() noexcept;

    // For the command line: SIGTERM, SIGINT and SIGHUP remove the recorded files and then end
    // the program as the signal would have.
    static void installTerminationHandlers();
};

} // namespace sw
