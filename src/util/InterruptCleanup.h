#pragma once

#include <signal.h>
#include <string>

namespace sw {

// The files that must not outlive the program when it is ended by SIGTERM, SIGINT or SIGHUP:
// the temporary files and folders of saves under way. Registering and unregistering may
// happen on any thread; removeAll() is safe inside a signal handler.
class InterruptCleanup {
public:
    class Entry;

    // Records a path; the returned entry stays valid until release().
    static Entry* add(const std::string& path);
    // Records a folder of files (no subfolders), removed with its files.
    static Entry* addFolder(const std::string& path);
    static void release(Entry* entry);

    // Spans the making of a file or folder and its recording: a termination signal meanwhile
    // waits for the record, so that the file cannot outlive the program unrecorded. The
    // signals are blocked in this thread for that time, so that their handler never waits
    // for the very thread it interrupted.
    class Creation {
    public:
        Creation();
        ~Creation();
        Creation(const Creation&) = delete;
        Creation& operator=(const Creation&) = delete;

    private:
        sigset_t m_savedMask;
    };

    // While one exists, the termination handlers wait: a set being renamed into place is
    // completed before the program ends, so that no reader is left with half of it.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    // Unlinks every recorded path. Async-signal-safe.
    // Paths recorded once a termination signal has arrived are removed at once.
    static void removeAll() noexcept;

    // Waits (a few seconds at most) until no hold is left, for a program that ends by
    // itself on a termination request rather than through installTerminationHandlers().
    static void waitForHolds() noexcept;

    // For the command line: SIGTERM, SIGINT and SIGHUP remove the recorded files and then end
    // the program as the signal would have.
    static void installTerminationHandlers();

private:
    static Entry* record(const std::string& path, bool folder);
};

} // namespace sw
