#pragma once

#include <string>

namespace sw {

// The status bar panel that shows the progress of a transfer; used on the main thread.
class StatusPanel {
public:
    virtual ~StatusPanel() = default;
    virtual void setText(const std::string& text) = 0;
};

} // namespace sw
