/*
 * Forwards calls to the editor's document model, busy gate and status panels, so callers need not
 * know those classes; nothing is cached, and each query asks the editor afresh.
 */
#include "app/WindowServices.h"

#include "editor/BusyGate.h"
#include "editor/DocumentModel.h"
#include "editor/StatusPanels.h"

namespace sw {

SampleDocument& WindowServices::document() const
{
    return m_editor.model.document();
}

void WindowServices::notify(DocumentChange changes) const
{
    m_editor.model.announce(changes);
}

bool WindowServices::idle() const
{
    return m_editor.busy.idle();
}

void WindowServices::setStatus(int panel, const QString& text) const
{
    m_editor.status.set(panel, text);
}

QString WindowServices::statusText(int panel) const
{
    return m_editor.status.text(panel);
}

} // namespace sw
