#pragma once

#include "app/WindowServices.h"

#include "sampler/ProfileControls.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace sw {

class SamplerCommands;

// "Sampler profile manager": stores, chooses and deletes the named sampler profiles, each a
// protocol, the MIDI ports, the channel, open loop and the offset of the sample numbers.
// Created once; shown modally from the Sampler menu and from the Sample Transfer dialog.
class ProfileManagerDialog : public QDialog {
    Q_OBJECT
public:
    ProfileManagerDialog(SamplerCommands& sampler, const WindowServices& services);

    // Shows the dialog modally without waiting for it.
    void showModal();

    // The profile list's position, -1 with none chosen.
    int selectedProfile() const;
    void selectProfile(int position);
    // Reads the chosen profile into the controls (and the current record).
    void onProfileSelected();

protected:
    void done(int result) override;

private:
    void createControls();
    void prepareForShow();
    void refreshMidiLists();
    void fillProfiles();
    void onProtocolChanged();
    void onStore();
    // Stores the controls as they stand under the name.
    void writeProfile(const std::string& name);
    void onDelete();
    void showControls();
    ProfileControls controlsShown() const;
    // The configuration keeps the port and channel choice.
    void rememberChoice();
    std::string selectedName() const;

    SamplerCommands& m_sampler;
    WindowServices m_services;
    ProfileControls m_controls;
    std::vector<std::string> m_inputs;
    std::vector<std::string> m_outputs;

    QComboBox* m_protocolCombo = nullptr;
    QComboBox* m_inputCombo = nullptr;
    QComboBox* m_outputCombo = nullptr;
    QLabel* m_inputLabel = nullptr;
    QLabel* m_outputLabel = nullptr;
    QLabel* m_channelLabel = nullptr;
    QSpinBox* m_channelSpin = nullptr;
    QCheckBox* m_openLoopCheck = nullptr;
    QSpinBox* m_offsetSpin = nullptr;
    QSpinBox* m_sysexSpin = nullptr;
    QComboBox* m_scsiAdaptorCombo = nullptr;
    QComboBox* m_scsiDeviceCombo = nullptr;
    QComboBox* m_profileCombo = nullptr;
    QPushButton* m_storeButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};

} // namespace sw
