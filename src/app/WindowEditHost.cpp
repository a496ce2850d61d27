/*
 * Passes the requests of edits and processing commands on to the window's transport, document
 * model, status panels and busy gate, and keeps no state of its own.
 */
#include "app/WindowEditHost.h"

#include "editor/BusyGate.h"
#include "editor/WindowTransport.h"

namespace sw {

void WindowEditHost::stopPlayback()
{
    m_transport.stop();
}

void WindowEditHost::closeOutput()
{
    m_transport.closeOutput();
}

void WindowEditHost::refreshBuffers()
{
    m_transport.refreshBuffers();
}

void WindowEditHost::formatChanged()
{
    m_services.notify(DocumentChange::Format);
}

void WindowEditHost::redraw()
{
    m_services.notify(DocumentChange::Sample);
}

void WindowEditHost::showStatus(const std::string& text)
{
    m_services.setStatus(1, QString::fromStdString(text));
}

void WindowEditHost::busyChanged(bool busy)
{
    // Each call becomes one enter() or one leave(), so callers must follow every true with a
    // false.
    if (busy)
        m_services.busy().enter();
    else
        m_services.busy().leave();
}

} // namespace sw
