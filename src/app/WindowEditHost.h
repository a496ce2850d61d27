#pragma once

#include "document/EditHost.h"

namespace sw {

class MainWindow;

// The main window as the edits and processing commands see it.
class WindowEditHost final : public EditHost {
public:
    explicit WindowEditHost(MainWindow& window)
        : m_window(window)
    {
    }

    void stopPlayback() override;
    void closeOutput() override;
    void formatChanged() override;
    void refreshBuffers() override;
    void redraw() override;
    void showStatus(const std::string& text) override;
    void busyChanged(bool busy) override;

private:
    MainWindow& m_window;
};

} // namespace sw
