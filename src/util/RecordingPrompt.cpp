/*
 * Stands in for a user: each prompt is logged, then answered from the script or by default. A
 * helper folds message texts to one line.
 */
#include "util/RecordingPrompt.h"

namespace sw {

UserPrompt::Answer RecordingPrompt::ask(
    Icon icon, Buttons buttons, const std::string& text, const std::string& caption)
{
    m_entries.push_back({ icon, buttons, text, caption });
    // Scripted answers are used in order, without checking that the prompt offers such a button.
    if (!m_script.empty()) {
        const Answer a = m_script.front();
        m_script.pop_front();
        return a;
    }
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel
            || buttons == Buttons::YesCancel
        ? Answer::Yes
        : Answer::Ok;
}

std::string foldLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // "\r\n" and runs of breaks ("\r\n\r\n") become one space.
            while (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n'))
                ++i;
            // Breaks at the start vanish, and a space before a break is not doubled: "a \r\n\r\nb"
            // becomes "a b".
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace sw
