#pragma once

#include <iostream>

namespace sw {

// While it lives, nothing written to std::cerr appears. The sound and MIDI libraries print
// every failed probe there before they report it; the program tells the user itself.
class QuietConsole {
public:
    QuietConsole()
        : m_saved(std::cerr.rdbuf(nullptr))
    {
    }
    ~QuietConsole()
    {
        std::cerr.rdbuf(m_saved);
        std::cerr.clear();
    }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    std::streambuf* m_saved;
};

} // namespace sw
