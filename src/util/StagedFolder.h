#pragma once

#include "util/InterruptCleanup.h"

#include <functional>
#include <string>

namespace sw {

// A folder of new files that appears under its name complete or not at all: the files go
// into a hidden folder beside the target, which commit() renames into place. A folder
// already under the name is moved aside then, and removed by finish() once everything that
// belongs with the new folder is in place too; until then the object rolls back when it
// goes away: the new folder is removed and the old one comes back. A termination signal
// removes the hidden folder, and a later save into the folder removes one a harder end
// left (its name is that of the temporary files of saves). Failures throw FileError with
// the system's reason.
class StagedFolder {
public:
    // replaceable tells whether an entry name of an existing folder may be lost: the folder
    // is refused when any of its entries is not a regular file or is not replaceable.
    StagedFolder(std::string target, std::function<bool(const std::string&)> replaceable);
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    // The constructor's refusal of an existing folder, creating nothing.
    static void check(
        const std::string& target, const std::function<bool(const std::string&)>& replaceable);

    // Where the files go before commit().
    const std::string& path() const { return m_staging; }
    const std::string& target() const { return m_target; }

    // The fresh name the folder under the target's name moves to at commit(); empty when
    // there is none. Made on the first call.
    const std::string& reserveDisplaced();

    void commit();
    void finish();

private:
    std::string m_target;
    std::string m_staging;
    std::string m_displaced; // the folder that was under the name, while it may come back
    InterruptCleanup::Entry* m_cleanup = nullptr;
    bool m_committed = false;
    bool m_finished = false;
};

} // namespace sw
