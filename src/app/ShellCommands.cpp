/*
 * Starts two outside programs, a sample editor and a sound control panel, from paths in the
 * configuration. Both handlers report a blank path and a failed start with an error; the editor's
 * handler also wants the document's file to exist on disk.
 */
#include "app/ShellCommands.h"

#include "app/MainWindow.h"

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

ShellCommands::ShellCommands(MainWindow& window)
    : QObject(&window)
    , m_window(window)
{
    window.onCommand("edit-externally", [this] { onEditExternally(); });
    window.onCommand("view-sound-control-panel", [this] { onControlPanel(); });
}

void ShellCommands::onEditExternally()
{
    const QString editor = QString::fromStdString(m_window.configuration().editLoc);
    // Trimming is for this test alone: a path of blanks counts as missing, but the path started
    // below keeps its text as configured.
    if (editor.trimmed().isEmpty()) {
        m_window.prompt().error(kNoEditorMessage);
        return;
    }
    // An absolute path still names the right file if the editor changes its working directory.
    const QString file
        = QFileInfo(QString::fromStdString(m_window.document().fileName)).absoluteFilePath();
    // A converted copy lives in memory until it is saved: there is no file to hand over.
    if (!QFileInfo::exists(file)) {
        m_window.prompt().warning(kUnsavedCopyMessage);
        return;
    }
    if (!QProcess::startDetached(editor, { file }))
        m_window.prompt().error(kEditorFailedMessage);
}

void ShellCommands::onControlPanel()
{
    const QString panel = QString::fromStdString(m_window.configuration().cpLoc);
    if (panel.trimmed().isEmpty()) {
        m_window.prompt().error(kNoControlPanelMessage);
        return;
    }
    // The whole setting is the program name: blanks in it need no quotes, and options typed after
    // it would not be split off.
    if (!QProcess::startDetached(panel, {}))
        m_window.prompt().error(kControlPanelFailedMessage);
}

} // namespace sw
