#pragma once

#include "util/UserPrompt.h"

#include <deque>
#include <vector>

namespace sw {

// Records every prompt and answers from a script; an empty script answers with the first
// button (Ok or Yes). Used by the tests and by the command line, which has nobody to ask.
class RecordingPrompt final : public UserPrompt {
public:
    struct Entry {
        Icon icon;
        Buttons buttons;
        std::string text;
        std::string caption;
    };

    Answer ask(
        Icon icon, Buttons buttons, const std::string& text, const std::string& caption) override;

    void script(Answer answer) { m_script.push_back(answer); }
    const std::vector<Entry>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }
    const Entry& last() const { return m_entries.back(); }
    void clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
    std::deque<Answer> m_script;
};

// The one-line form of a message text: its line breaks folded to spaces.
std::string foldLineBreaks(const std::string& text);

} // namespace sw
