#include "app/WindowEditHost.h"

#include "app/MainWindow.h"
#include "editor/WindowTransport.h"

namespace sw {

void WindowEditHost::stopPlayback()
{
    m_window.transport().stop();
}

void WindowEditHost::closeOutput()
{
    m_window.transport().closeOutput();
}

void WindowEditHost::refreshBuffers()
{
    m_window.transport().refreshBuffers();
}

void WindowEditHost::formatChanged()
{
    m_window.formatChanged();
}

void WindowEditHost::redraw()
{
    m_window.documentEdited();
}

void WindowEditHost::showStatus(const std::string& text)
{
    m_window.setStatus(1, QString::fromStdString(text));
}

void WindowEditHost::busyChanged(bool busy)
{
    if (busy)
        m_window.enterBusy();
    else
        m_window.leaveBusy();
}

} // namespace sw
