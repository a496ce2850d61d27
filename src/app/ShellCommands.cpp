/*
 * Starts two outside programs, the sample editor and the sound control panel, from paths kept in
 * the configuration. The constructor ties each handler to a command name. Each handler checks its
 * path first, then starts the program detached, and reports a missing path or a failed start
 * through the prompt. Neither handler waits for the program or learns what it did.
 */
#include "app/ShellCommands.h"

#include "app/FileChooser.h"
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
    constexpr const char* kUnsavedSampleMessage
        = "This sample is not saved yet; save it before editing it in another program.";
    constexpr const char* kChooseEditorTitle = "Choose the wave editor";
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
    const SampleDocument& doc = m_services.document();
    const QFileInfo file(QString::fromStdString(doc.fileName));
    // A converted copy and a sample received from a sampler live in memory until they are
    // saved: there is no file to hand over. (A received sample's name has no folder.)
    if (file.isRelative() || !file.exists()) {
        m_services.prompt().warning(doc.source ? kUnsavedCopyMessage : kUnsavedSampleMessage);
        return;
    }
    Configuration& config = m_services.configuration();
    QString editor = QString::fromStdString(config.externalEditor);
    // A path of blanks counts as none.
    if (editor.trimmed().isEmpty()) {
        // No editor until the user names one: asked here, kept as the Preferences' own.
        editor = m_services.fileChooser().openFile(
            &m_services.window(), kChooseEditorTitle, "/usr/bin", {});
        // An empty choice leaves the configuration as it was, so the question comes again next
        // time.
        if (editor.isEmpty()) {
            m_services.prompt().error(kNoEditorMessage);
            return;
        }
        // Stored before the start is tried, so a program that fails to start remains the
        // configured editor and is not asked for again.
        config.externalEditor = editor.toStdString();
    }
    // The result tells only whether the program started. The path goes as one list entry, so
    // spaces in it don't split it.
    if (!QProcess::startDetached(editor, { file.absoluteFilePath() }))
        m_services.prompt().error(kEditorFailedMessage);
}

void ShellCommands::onControlPanel()
{
    const QString panel = QString::fromStdString(m_services.configuration().controlPanelProgram);
    if (panel.trimmed().isEmpty()) {
        m_services.prompt().error(kNoControlPanelMessage);
        return;
    }
    if (!QProcess::startDetached(panel, {}))
        m_services.prompt().error(kControlPanelFailedMessage);
}

} // namespace sw
