#pragma once

#include "app/WindowServices.h"

#include "app/PreferencesDialog.h"

#include <QObject>

namespace sw {

class WindowToolbars;
class WindowTransport;

// File > Options: shows the Preferences on the window's settings and applies what the user
// accepted; the sound output is opened again only when its device or buffering changed.
class PreferencesCommand final : public QObject {
    Q_OBJECT
public:
    // Without a sound card the device list stays empty.
    PreferencesCommand(const WindowServices& services, WindowTransport& transport,
        WindowToolbars& toolbars, bool soundCardPresent);

    void onPreferences();
    // The window's settings as the dialog edits them.
    PreferenceValues current() const;
    void apply(const PreferenceValues& chosen);
    // The undo mode and the history's budget of the settings, at the start and on OK.
    static void applyUndoSettings(const Configuration& config, UndoRecord& undo);

signals:
    // The colours or another view switch changed: the waveform takes them.
    void viewSwitchesChanged();
    // The older right button was switched on or off.
    void rightButtonModeChanged(bool oldRightButton);

private:
    WindowServices m_services;
    WindowTransport& m_transport;
    WindowToolbars& m_toolbars;
    bool m_soundCardPresent;
};

} // namespace sw
