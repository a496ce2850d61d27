#include "app/WindowEditHost.h"

#include "app/MainWindow.h"
#include "app/WindowTransport.h"

namespace sw {

void WindowEditHost::stopPlayback()
{
    m_form.transport().stop();
}

void WindowEditHost::closeOutput()
{
    m_form.transport().closeOutput();
}

void WindowEditHost::refreshBuffers()
{
    m_form.transport().refreshBuffers();
}

void WindowEditHost::formatChanged()
{
    m_form.formatChanged();
}

void WindowEditHost::redraw()
{
    m_form.documentEdited();
}

void WindowEditHost::showStatus(const std::string& text)
{
    m_form.setStatus(1, QString::fromStdString(text));
}

void WindowEditHost::busyChanged(bool busy)
{
    if (busy)
        m_form.enterBusy();
    else
        m_form.leaveBusy();
}

} // namespace sw
