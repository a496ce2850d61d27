#pragma once

#include "edit/EditHost.h"

namespace sw {

class MainForm;

// The main window as the edits and processing commands see it.
class WindowEditHost final : public EditHost {
public:
    explicit WindowEditHost(MainForm& form)
        : m_form(form)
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
    MainForm& m_form;
};

} // namespace sw
