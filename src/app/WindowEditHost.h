#pragma once

#include "app/WindowServices.h"
#include "document/EditHost.h"

namespace sw {

class WindowTransport;

// The window as the edits and processing commands see it: playback through its transport, the
// display and the status bar through the document's notices.
class WindowEditHost final : public EditHost {
public:
    WindowEditHost(const WindowServices& services, WindowTransport& transport)
        : m_services(services)
        , m_transport(transport)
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
    WindowServices m_services;
    WindowTransport& m_transport;
};

} // namespace sw
