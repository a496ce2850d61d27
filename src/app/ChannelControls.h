#pragma once

#include "app/WindowServices.h"

#include <QObject>

class QAction;
class QToolButton;

namespace sw {

class SliceControls;
class WaveArea;
class WindowToolbars;
class WindowTransport;

// The channels of a stereo sample that the commands work on (View > Left / Right Channel)
// and the linked or split slicing of the channel-mode button.
class ChannelControls final : public QObject {
    Q_OBJECT
public:
    ChannelControls(const WindowServices& services, WindowToolbars& toolbars, WaveArea& area,
        WindowTransport& transport, SliceControls& slicing);

    void setEnabled(bool enabled);
    // The items and the button as the document's format and channel choice have them.
    void showFormat();
    // Both channels chosen again, as a new document starts.
    void chooseBoth();

private:
    void applyChoice(QAction* clicked);

    WindowServices m_services;
    WaveArea& m_area;
    WindowTransport& m_transport;
    SliceControls& m_slicing;
    QAction* m_left;
    QAction* m_right;
    QToolButton* m_modeButton = nullptr;
    QAction* m_modeAction = nullptr;
};

} // namespace sw
