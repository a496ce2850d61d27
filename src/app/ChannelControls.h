#pragma once

#include <QObject>

class QAction;
class QToolButton;

namespace sw {

class MainWindow;
class WindowToolbars;

// The channels of a stereo sample that the commands work on (View > Left / Right Channel)
// and the linked or split slicing of the channel-mode button.
class ChannelControls final : public QObject {
    Q_OBJECT
public:
    ChannelControls(MainWindow& window, WindowToolbars& toolbars);

    void setEnabled(bool enabled);
    // The items and the button as the document's format and channel choice have them.
    void showFormat();
    // Both channels chosen again, as a new document starts.
    void chooseBoth();

private:
    void applyChoice(QAction* clicked);

    MainWindow& m_window;
    QAction* m_left;
    QAction* m_right;
    QToolButton* m_modeButton = nullptr;
    QAction* m_modeAction = nullptr;
};

} // namespace sw
