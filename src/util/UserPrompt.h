#pragma once

#include <string>

namespace sw {

// Every message box of the program goes through this interface: the application shows
// dialogs, the command line prints, tests record and script the answers. Texts are the
// program's own; a "\r\n" in them is a line break.
class UserPrompt {
public:
    enum class Icon { Warning, Error, Information, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel, YesCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~UserPrompt() = default;

    virtual Answer ask(
        Icon icon, Buttons buttons, const std::string& text, const std::string& caption)
        = 0;

    void warning(const std::string& text) { ask(Icon::Warning, Buttons::Ok, text, {}); }
    void error(const std::string& text) { ask(Icon::Error, Buttons::Ok, text, {}); }
    void information(const std::string& text) { ask(Icon::Information, Buttons::Ok, text, {}); }
    bool yesNo(Icon icon, const std::string& text, const std::string& caption = {})
    {
        return ask(icon, Buttons::YesNo, text, caption) == Answer::Yes;
    }
};

} // namespace sw
