#pragma once

#include "app/Configuration.h"
#include "document/SampleDocument.h"
#include "document/UndoRecord.h"
#include "editor/EditorServices.h"
#include "util/UserPrompt.h"

#include <QMainWindow>
#include <QString>

namespace sw {

class FileChooser;
class MainThread;

// What the window's controllers outside the wave editor are given: the editor's services,
// the configuration, the main thread, the file dialogs and the window as the parent of their
// dialogs and bars. None of them reaches another controller through it.
class WindowServices {
public:
    WindowServices(const EditorServices& editor, Configuration& config, MainThread& mainThread,
        FileChooser& files, QMainWindow& window)
        : m_editor(editor)
        , m_config(config)
        , m_mainThread(mainThread)
        , m_files(files)
        , m_window(window)
    {
    }

    const EditorServices& editor() const { return m_editor; }
    SampleDocument& document() const;
    UndoRecord& undoRecord() const { return m_editor.undo; }
    UserPrompt& prompt() const { return m_editor.prompt; }
    ActionTable& actions() const { return m_editor.actions; }
    BusyGate& busy() const { return m_editor.busy; }
    Configuration& configuration() const { return m_config; }
    MainThread& mainThread() const { return m_mainThread; }
    FileChooser& fileChooser() const { return m_files; }
    QMainWindow& window() const { return m_window; }

    bool idle() const;
    // A command changed the document: the window follows through its model.
    void notify(DocumentChange changes) const;
    void setStatus(int panel, const QString& text) const;
    QString statusText(int panel) const;

private:
    EditorServices m_editor;
    Configuration& m_config;
    MainThread& m_mainThread;
    FileChooser& m_files;
    QMainWindow& m_window;
};

} // namespace sw
