#pragma once

#include <QObject>

namespace sw {

class MainWindow;

// The commands that hand the sample or the sound card to another program: Edit >
// "Edit externally..." starts the sample editor on the document's file, View > "Soundcard
// Control Panel..." starts the mixer. Programs start detached, with their arguments as a
// list: no shell ever reads the paths.
class ShellCommands final : public QObject {
    Q_OBJECT
public:
    explicit ShellCommands(MainWindow& window);

    void onEditExternally();
    void onControlPanel();

private:
    MainWindow& m_window;
};

} // namespace sw
