#pragma once

#include "app/WindowServices.h"

#include "document/SampleBuffer.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace sw {

class KeymapSettingsDialog;
class WindowTransport;

class SamplerCommands;
class SamplerDriver;

// "Sampler Transfer": sends the loop region, or every segment of it one by one, to the
// sampler of the chosen profile, and receives a sample from it into the document. A send
// runs the send sequence and the driver on their workers; the dialog stays responsive, locks
// its controls meanwhile and shows the driver's progress in the main status bar.
class SampleTransferDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kReadError
        = "Error reading preset - may be corrupted!\r\nCheck settings in preset manager";
    static constexpr const char* kInactive = "Inactive";
    static constexpr const char* kNegativeNumber
        = "The sample number (position plus the profile's offset) must not be below 0.";
    static constexpr const char* kUntitled = "Untitled.wav";

    SampleTransferDialog(SamplerCommands& sampler, const WindowServices& services,
        WindowTransport& transport, KeymapSettingsDialog& keymap);

    // Shows the dialog modally without waiting for it.
    void showModal();

    int selectedProfile() const;
    void selectProfile(int position);
    void onProfileChanged();

    // A send or a reception is running.
    bool transferRunning() const { return m_running; }
    SamplerDriver* selectedDriver() const { return m_driver; }

signals:
    // A sample was received into an empty window: it becomes a new document of this name.
    void receivedAsNewDocument(const QString& name);
    // A received sample replaced the document's data.
    void receivedIntoDocument();
    // A complete send asks for its MIDI template.
    void templateWanted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void createControls();
    void prepareForShow();
    void fillProfiles();
    // The transfer check; false (after its message) when nothing may start.
    bool transferAllowed();
    void lock();
    void unlock();
    void onSendRegion();
    void onSendAll();
    void startSend(bool regionMode);
    void onRequest();
    void onWaitForSend();
    void startReceive(bool waitForSend);
    void onAbort();
    void onSetMapping();
    void onEdit();
    void onProfileManagerClosed(int result);
    void sendFinished(bool regionMode);
    void receiveFinished(std::uint8_t channels, std::uint32_t rate, std::uint32_t bytes);
    // The received sample becomes the document: the undo record, the data, the format.
    bool takeReceivedSample(std::uint8_t channels, std::uint32_t rate, std::uint32_t bytes);
    void afterClosing();
    void bindDocumentStream();

    SamplerCommands& m_sampler;
    WindowServices m_services;
    WindowTransport& m_transport;
    KeymapSettingsDialog& m_keymap;
    SamplerDriver* m_driver = nullptr;
    std::atomic<bool> m_abort { false };
    bool m_running = false;
    bool m_receivedIntoEmpty = false;
    bool m_received = false;
    // A reception arrives here and replaces the document only when complete.
    SampleBuffer m_incoming;

    QComboBox* m_profileCombo = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_sendRegionButton = nullptr;
    QPushButton* m_sendAllButton = nullptr;
    QPushButton* m_setMappingButton = nullptr;
    QCheckBox* m_saveTemplateCheck = nullptr;
    QCheckBox* m_autoMapCheck = nullptr;
    QLabel* m_depthNote = nullptr; // shown for a loop converted from a deeper file
    QComboBox* m_channelCombo = nullptr;
    QPushButton* m_requestButton = nullptr;
    QPushButton* m_waitButton = nullptr;
    QCheckBox* m_receiveNameCheck = nullptr;
    QCheckBox* m_roundRateCheck = nullptr;
    QSpinBox* m_positionSpin = nullptr;
    QPushButton* m_abortButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};

} // namespace sw
