#pragma once

#include "edit/EditHost.h"

namespace sw {

class MainForm;

// The main window as the edits and processing commands see it. Playback is not wired to
// the window yet, so its calls do nothing here.
class WindowEditHost final : public EditHost {
public:
    explicit WindowEditHost(MainForm& form)
        : m_form(form)
    {
    }

    void formatChanged() override;
    void redraw() override;
    void showStatus(const std::string& text) override;
    void busyChanged(bool busy) override;

private:
    MainForm& m_form;
};

} // namespace sw
