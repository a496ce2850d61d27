#pragma once

#include "app/WindowServices.h"

#include "process/ProcessContext.h"
#include "process/ProcessSettings.h"

#include <QObject>

class QAction;

namespace sw {

class WaveBox;
class WindowTransport;
class EditHost;

// The Process menu, Strip Silence and the channel-mode items: each command asks for its
// options, then runs on its worker while the window is busy. The settings are kept between
// uses; the strip-silence threshold and gap also in the configuration.
class ProcessMenu final : public QObject {
    Q_OBJECT
public:
    ProcessMenu(
        const WindowServices& services, EditHost& host, WaveBox& box, WindowTransport& transport);

    const ProcessSettings& settings() const { return m_settings; }

    void onNormalise();
    void onInvert();
    void onQuantise();
    void onConvertChannels();
    void onAdjustSampleRate();
    void onStripSilence();
    void onRandomise(bool keepPoints);
    // "L + R" and "L / R".
    void onLinkedMode();
    void onSplitMode();

private:
    // A command started (or failed to): the Undo item follows the record.
    void started();
    void finished();
    void channelModeChanged();

    WindowServices m_services;
    EditHost& m_host;
    WaveBox& m_box;
    WindowTransport& m_transport;
    ProcessSettings m_settings;
    ProcessContext m_context;
};

} // namespace sw
