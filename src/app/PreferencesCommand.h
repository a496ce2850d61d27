#pragma once

#include "app/PreferencesDialog.h"

#include <QObject>

namespace sw {

class MainWindow;

// File > Options: shows the Preferences on the window's settings and applies what the user
// accepted; the sound output is opened again only when its device or buffering changed.
class PreferencesCommand final : public QObject {
    Q_OBJECT
public:
    explicit PreferencesCommand(MainWindow& window);

    void onPreferences();
    // The window's settings as the dialog edits them.
    PreferenceValues current() const;
    void apply(const PreferenceValues& chosen);

signals:
    // The colours or another view switch changed: the waveform takes them.
    void viewSwitchesChanged();

private:
    MainWindow& m_window;
};

} // namespace sw
