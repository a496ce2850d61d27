#include "app/ShellCommands.h"

#include "editor/ActionTable.h"

#include <QFileInfo>
#include <QProcess>

namespace sw {

namespace {
    constexpr const char* kNoEditorMessage = "No wave editor specified!";
    constexpr const char* kEditorFailedMessage
        = "Error opening sample editor -\r\n\r\nCheck sample editor location is correct in options";
    constexpr const char* kNoControlPanelMessage = "No control panel specified!";
    constexpr const char* kControlPanelFailedMessage
        = "Error opening control panel; check path in options";
    constexpr const char* kUnsavedCopyMessage
        = "This 16-bit copy is not saved yet; save it before editing it in another program.";
} // namespace

ShellCommands::ShellCommands(const WindowServices& services)
    : QObject(&services.window())
    , m_services(services)
{
    services.actions().registerCommand("edit-externally", [this] { onEditExternally(); });
    services.actions().registerCommand("view-sound-control-panel", [this] { onControlPanel(); });
}

void ShellCommands::onEditExternally()
{
    const QString editor = QString::fromStdString(m_services.configuration().editLoc);
    if (editor.trimmed().isEmpty()) {
        m_services.prompt().error(kNoEditorMessage);
        return;
    }
    const QString file
        = QFileInfo(QString::fromStdString(m_services.document().fileName)).absoluteFilePath();
    // A converted copy lives in memory until it is saved: there is no file to hand over.
    if (!QFileInfo::exists(file)) {
        m_services.prompt().warning(kUnsavedCopyMessage);
        return;
    }
    if (!QProcess::startDetached(editor, { file }))
        m_services.prompt().error(kEditorFailedMessage);
}

void ShellCommands::onControlPanel()
{
    const QString panel = QString::fromStdString(m_services.configuration().cpLoc);
    if (panel.trimmed().isEmpty()) {
        m_services.prompt().error(kNoControlPanelMessage);
        return;
    }
    if (!QProcess::startDetached(panel, {}))
        m_services.prompt().error(kControlPanelFailedMessage);
}

} // namespace sw
