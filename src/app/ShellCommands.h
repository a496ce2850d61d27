#pragma once

#include "app/WindowServices.h"

#include <QObject>

namespace sw {

// The commands that hand the sample or the sound card to another program: Edit >
// "Edit externally..." starts the sample editor on the document's file (asking for the
// editor the first time), View > "Soundcard Control Panel..." starts the mixer. Programs start
// detached, with their arguments as a list: no shell ever reads the paths.
class ShellCommands final : public QObject {
    Q_OBJECT
public:
    explicit ShellCommands(const WindowServices& services);

    void onEditExternally();
    void onControlPanel();

private:
    WindowServices m_services;
};

} // namespace sw
