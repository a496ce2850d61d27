#pragma once

#include "app/Configuration.h"
#include "view/WaveColours.h"

#include <QDialog>

#include <span>
#include <string>
#include <tuple>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QImage;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace sw {

class FileChooser;

// The settings a user may change in "Preferences". The dialog edits a copy; the caller
// applies it when the dialog is accepted.
struct PreferenceValues {
    std::string controlPanel, editor;
    bool filterEnable = false, enableUndo = true, oldRmb = false, prompt = true, buttonText = true,
         openDialog = true, oneBar = false;
    bool useSliceMarkers = false, keepMetadata = true;
    bool tempoFromDetection = false, snapToZero = false;
    WaveColours colours;
    // Index in the device list: 0 is the system's default device, 1 the first device.
    int deviceIndex = 0;
    int seconds = 4, buffers = 6;
    Configuration::NewSensitivity newSensitivity = Configuration::NewSensitivity::LastUsed;
    int newSensitivityPercent = 50;
    bool undoToggles = false;
    int undoMegabytes = 2048;

    bool operator==(const PreferenceValues&) const = default;
};

// File > Options: the General, Editing, Colours and Devices pages.
class PreferencesDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kNoDevices = "No devices found";
    // The colour list's items, in the order of WaveColours.
    static const std::vector<const char*>& colourItems();

    // deviceNames: the default device's name first, then every device in order; empty when
    // the system has none. maxSeconds and maxBuffers bound the two buffer sliders.
    PreferencesDialog(const PreferenceValues& values, const std::vector<std::string>& deviceNames,
        int maxSeconds, int maxBuffers, FileChooser& files, QWidget* parent = nullptr);

    PreferenceValues values() const;

    // The preview of the working colours, as the Colours page draws it.
    static QImage drawPreview(const WaveColours& colours, int width, int height);

private:
    QWidget* createGeneralPage();
    QWidget* createEditingPage();
    // Adds one check box per switch from `row` on; returns the row after the last.
    int addSwitches(QWidget* page, QGridLayout* grid, int row,
        std::span<const std::tuple<const char*, const char*, bool PreferenceValues::*>> switches);
    // The choice of where the sensitivity of a newly opened sample starts.
    QLayout* createNewSensitivityRow(QWidget* page);
    QWidget* createColoursPage();
    QWidget* createDevicesPage(const std::vector<std::string>& deviceNames);
    void browse(QLineEdit* edit);
    void changeColour();
    void showColours();
    std::uint32_t& workingColour(int item);

    FileChooser& m_files;
    PreferenceValues m_values;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_controlPanel = nullptr;
    QLineEdit* m_editor = nullptr;
    std::vector<std::pair<QCheckBox*, bool PreferenceValues::*>> m_switches;
    QLabel* m_preview = nullptr;
    QComboBox* m_colourList = nullptr;
    QLabel* m_sample = nullptr;
    QComboBox* m_devices = nullptr;
    QComboBox* m_newSensitivity = nullptr;
    QSpinBox* m_newSensitivityPercent = nullptr;
    QSlider* m_seconds = nullptr;
    QSlider* m_buffers = nullptr;
    QSpinBox* m_undoMegabytes = nullptr;
};

} // namespace sw
