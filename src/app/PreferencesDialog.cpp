/*
 * Builds the tabbed settings dialog around a private copy of the values it is given. Most controls
 * are filled from that copy once and read again only when values() is called, while a colour
 * change is written into the copy at once so that the preview can show it. Check boxes are bound
 * to their fields through a list of pairs that two pages fill and values() walks. The constructor
 * relies on order: the pages create the controls that it then gives ranges, values and
 * connections.
 */
#include "app/PreferencesDialog.h"

#include "app/Configuration.h"
#include "app/FileChooser.h"
#include "app/HelpTopics.h"
#include "view/widgets/WaveRenderer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <span>
#include <tuple>

namespace sw {

namespace {
    constexpr int kPreviewWidth = 456;
    constexpr int kPreviewHeight = 120;
    // Column of the preview's last cut line. In a preview 456 wide the shading starts one column
    // further, at 418.
    constexpr int kPreviewLoopEnd = 417;

    // The colour list's items with the working colour each one edits.
    const std::vector<std::uint32_t WaveColours::*>& colourFields()
    {
        // Tied to colourItems() by position: the index chosen in the list picks the field here. An
        // entry added, removed or moved in one list needs the same change in the other.
        static const std::vector<std::uint32_t WaveColours::*> fields { &WaveColours::background,
            &WaveColours::line, &WaveColours::wave, &WaveColours::divider, &WaveColours::disabled,
            &WaveColours::bar, &WaveColours::segment, &WaveColours::regionBar,
            &WaveColours::regionSegment, &WaveColours::loopShade };
        return fields;
    }

    // Packs the colour with red in the lowest byte, then green, then blue, and drops alpha. Red
    // 255, green 128, blue 0 gives 0x0080FF.
    std::uint32_t fromQColor(const QColor& c)
    {
        return static_cast<std::uint32_t>(c.blue()) << 16
            | static_cast<std::uint32_t>(c.green()) << 8 | static_cast<std::uint32_t>(c.red());
    }
} // namespace

const std::vector<const char*>& PreferencesDialog::colourItems()
{
    static const std::vector<const char*> items { "Background", "Zero line", "Waveform", "Cut Line",
        "Disabled Channel", "Segment Bar", "Selected Segment", "Region Bar", "Region",
        "Outside Loop" };
    return items;
}

PreferencesDialog::PreferencesDialog(const PreferenceValues& values,
    const std::vector<std::string>& deviceNames, int maxSeconds, int maxBuffers, FileChooser& files,
    QWidget* parent)
    : QDialog(parent)
    , m_files(files)
    , m_values(values)
{
    setObjectName("PreferencesDialog");
    setWindowTitle("Preferences");
    setHelpTopic(this, HelpTopic::Preferences);
    auto* column = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("preferencePages");
    m_pages->addTab(createGeneralPage(), "General");
    m_pages->addTab(createEditingPage(), "Editing");
    m_pages->addTab(createColoursPage(), "Colours");
    m_pages->addTab(createDevicesPage(deviceNames), "Devices");
    // The sliders exist only once the Devices page has been created. Their ranges are set before
    // the values because a slider clamps a value to its range: 0 seconds would show, and be
    // returned, as 1.
    m_seconds->setRange(1, maxSeconds);
    m_buffers->setRange(1, maxBuffers);
    m_seconds->setValue(values.seconds);
    m_buffers->setValue(values.buffers);
    column->addWidget(m_pages);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const std::tuple<const char*, const char*> captions[]
        = { { "OK", "okButton" }, { "Cancel", "cancelButton" }, { "Help", "helpButton" } };
    for (const auto& [caption, name] : captions) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // A push button in a dialog is an auto-default button unless told otherwise, and would
        // take over the Enter key when focused. Switching it off keeps OK as the default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* ok = findChild<QPushButton*>("okButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(findChild<QPushButton*>("cancelButton"), &QPushButton::clicked, this, &QDialog::reject);
    connect(findChild<QPushButton*>("helpButton"), &QPushButton::clicked, this,
        [] { requestHelp(HelpTopic::Preferences); });
    column->addLayout(buttons);
    // Connected after the pages were added: adding the first tab already changes the current page,
    // and showColours() needs the preview, which did not exist then. The direct call below does
    // the first drawing.
    connect(m_pages, &QTabWidget::currentChanged, this, &PreferencesDialog::showColours);
    showColours();
}

QWidget* PreferencesDialog::createGeneralPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName("generalPage");
    auto* grid = new QGridLayout(page);
    // Each program takes two grid rows, the label above the edit and its button. Calls for rows 0
    // and 2 therefore fill rows 0 to 3, and the check boxes start at row 4.
    const auto programRow = [&](int row, const char* caption, const char* editName,
                                const char* browseName, const std::string& value) {
        auto* label = new QLabel(caption, page);
        auto* edit = new QLineEdit(QString::fromStdString(value), page);
        edit->setObjectName(editName);
        label->setBuddy(edit);
        auto* browse = new QPushButton("&Browse...", page);
        browse->setObjectName(browseName);
        browse->setAutoDefault(false);
        // The edit is captured by value because the click comes long after this lambda has
        // returned. The method needs "this->" since the local button of the same name hides it.
        connect(browse, &QPushButton::clicked, this, [this, edit] { this->browse(edit); });
        grid->addWidget(label, row, 0, 1, 2);
        grid->addWidget(edit, row + 1, 0);
        grid->addWidget(browse, row + 1, 1);
        return edit;
    };
    m_controlPanel = programRow(0, "Soundcard control panel location:", "controlPanelEdit",
        "controlPanelBrowse", m_values.controlPanel);
    m_editor
        = programRow(2, "Sample editor location:", "editorEdit", "editorBrowse", m_values.editor);
    const std::tuple<const char*, const char*, bool PreferenceValues::*> switches[] = {
        { "filterEnableBox", "Save SoundFont filter enable in *.mid",
            &PreferenceValues::filterEnable },
        { "enableUndoBox", "Enable undo buffer", &PreferenceValues::enableUndo },
        { "oldRmbBox", "Use old right mouse menu", &PreferenceValues::oldRmb },
        { "promptBox", "Prompt when closing unsaved file", &PreferenceValues::prompt },
        { "buttonTextBox", "Show legend on transport controls", &PreferenceValues::buttonText },
        { "openDialogBox", "Show open dialog on startup", &PreferenceValues::openDialog },
        { "oneBarBox", "Default to 1 bar on loading", &PreferenceValues::oneBar },
    };
    // Seven switches from row 4 fill rows 4 to 10, so 11 comes back; stretching that empty row
    // keeps the others together at the top.
    const int row = addSwitches(page, grid, 4, switches);
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* PreferencesDialog::createEditingPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName("editingPage");
    auto* grid = new QGridLayout(page);
    const std::tuple<const char*, const char*, bool PreferenceValues::*> switches[] = {
        { "undoToggleBox", "Ctrl+Z toggles the last step", &PreferenceValues::undoToggles },
        { "useSliceMarkersBox", "Use slice markers when a file has them",
            &PreferenceValues::useSliceMarkers },
        { "keepMetadataBox", "Keep metadata of opened files", &PreferenceValues::keepMetadata },
        { "tempoFromDetectionBox", "Set the tempo of a newly opened loop from its detection",
            &PreferenceValues::tempoFromDetection },
        { "snapToZeroBox", "Move slice points to the zero crossing before them",
            &PreferenceValues::snapToZero },
    };
    // Five switches fill rows 0 to 4, which puts the undo size in row 5, the sensitivity in row 6
    // and the stretch in row 7.
    int row = addSwitches(page, grid, 0, switches);
    auto* budgetLabel = new QLabel("Undo history size (MB):", page);
    m_undoMegabytes = new QSpinBox(page);
    m_undoMegabytes->setObjectName("undoBudgetBox");
    // Must come before the value: a new spin box ends at 99 and would cut 2048 down to that.
    m_undoMegabytes->setRange(Configuration::kMinUndoMegabytes, Configuration::kMaxUndoMegabytes);
    m_undoMegabytes->setValue(m_values.undoMegabytes);
    budgetLabel->setBuddy(m_undoMegabytes);
    grid->addWidget(budgetLabel, row, 0);
    grid->addWidget(m_undoMegabytes, row++, 1);
    grid->addLayout(createNewSensitivityRow(page), row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    return page;
}

// Ticks each box from its field and remembers the pair in m_switches, which both calling pages
// share. A new switch thus needs just a table entry to be shown and read back.
int PreferencesDialog::addSwitches(QWidget* page, QGridLayout* grid, int row,
    std::span<const std::tuple<const char*, const char*, bool PreferenceValues::*>> switches)
{
    for (const auto& [name, caption, field] : switches) {
        auto* box = new QCheckBox(caption, page);
        box->setObjectName(name);
        box->setChecked(m_values.*field);
        grid->addWidget(box, row++, 0, 1, 2);
        m_switches.emplace_back(box, field);
    }
    return row;
}

QLayout* PreferencesDialog::createNewSensitivityRow(QWidget* page)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel("Sensitivity of a newly opened sample:", page);
    m_newSensitivity = new QComboBox(page);
    m_newSensitivity->setObjectName("newSensitivityList");
    // In the order of Configuration::NewSensitivity.
    m_newSensitivity->addItems({ "0 %", "The last used", "A value" });
    // The enum's number serves as the list index, and values() casts the index back, so the items
    // and the enum must keep the same order.
    m_newSensitivity->setCurrentIndex(static_cast<int>(m_values.newSensitivity));
    label->setBuddy(m_newSensitivity);
    m_newSensitivityPercent = new QSpinBox(page);
    m_newSensitivityPercent->setObjectName("newSensitivityValue");
    m_newSensitivityPercent->setRange(0, 100);
    m_newSensitivityPercent->setSuffix(" %");
    m_newSensitivityPercent->setValue(m_values.newSensitivityPercent);
    // The percentage can be edited only while "A value" is chosen. Disabling the box does not
    // clear it, so values() still returns the number for the other choices.
    const auto enableValue = [this] {
        m_newSensitivityPercent->setEnabled(m_newSensitivity->currentIndex()
            == static_cast<int>(Configuration::NewSensitivity::Value));
    };
    // Called once by hand, because the index was set before the connection and no signal reaches
    // this handler for it.
    enableValue();
    connect(m_newSensitivity, &QComboBox::currentIndexChanged, this, enableValue);
    row->addWidget(label);
    row->addWidget(m_newSensitivity);
    row->addWidget(m_newSensitivityPercent);
    row->addStretch(1);
    return row;
}

QWidget* PreferencesDialog::createColoursPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName("coloursPage");
    auto* column = new QVBoxLayout(page);
    m_preview = new QLabel(page);
    m_preview->setObjectName("colourPreview");
    m_preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    column->addWidget(m_preview, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel("Select:", page);
    m_colourList = new QComboBox(page);
    m_colourList->setObjectName("colourList");
    for (const char* item : colourItems())
        m_colourList->addItem(item);
    label->setBuddy(m_colourList);
    m_sample = new QLabel(page);
    m_sample->setObjectName("colourSample");
    m_sample->setFixedSize(40, 22);
    m_sample->setFrameShape(QFrame::Panel);
    // The label paints its palette's window colour only with this on; showColours() shows the
    // selected colour that way.
    m_sample->setAutoFillBackground(true);
    auto* change = new QPushButton("&Change", page);
    change->setObjectName("changeColourButton");
    change->setAutoDefault(false);
    row->addWidget(label);
    row->addWidget(m_colourList, 1);
    row->addWidget(m_sample);
    row->addWidget(change);
    column->addLayout(row);
    column->addStretch(1);
    // Connected last: the first item added moves the index from -1 to 0, and a handler run at that
    // moment would have found no sample label yet.
    connect(m_colourList, &QComboBox::currentIndexChanged, this, &PreferencesDialog::showColours);
    connect(change, &QPushButton::clicked, this, &PreferencesDialog::changeColour);
    return page;
}

QWidget* PreferencesDialog::createDevicesPage(const std::vector<std::string>& deviceNames)
{
    auto* page = new QWidget(m_pages);
    page->setObjectName("devicesPage");
    auto* grid = new QGridLayout(page);
    auto* outputLabel = new QLabel("Wave output:", page);
    m_devices = new QComboBox(page);
    m_devices->setObjectName("deviceList");
    if (deviceNames.empty())
        m_devices->addItem(kNoDevices);
    for (const std::string& name : deviceNames)
        m_devices->addItem(QString::fromStdString(name));
    // An index past the end of the list, as when a device has gone, falls back to the first entry:
    // index 3 with three entries selects 0.
    m_devices->setCurrentIndex(
        m_values.deviceIndex < m_devices->count() ? m_values.deviceIndex : 0);
    outputLabel->setBuddy(m_devices);
    grid->addWidget(outputLabel, 0, 0);
    grid->addWidget(m_devices, 0, 1, 1, 3);
    const auto sliderRow = [&](int row, const char* caption, const char* name) {
        auto* label = new QLabel(caption, page);
        auto* slider = new QSlider(Qt::Horizontal, page);
        slider->setObjectName(name);
        // The default page step of 10 would jump across a short range; with 1, a click beside the
        // handle moves one step.
        slider->setPageStep(1);
        slider->setTickPosition(QSlider::TicksBelow);
        label->setBuddy(slider);
        grid->addWidget(label, row, 0);
        grid->addWidget(new QLabel("Min", page), row, 1);
        grid->addWidget(slider, row, 2);
        grid->addWidget(new QLabel("Max", page), row, 3);
        return slider;
    };
    m_seconds = sliderRow(1, "Buffer size:", "bufferSizeSlider");
    m_buffers = sliderRow(2, "Buffers:", "buffersSlider");
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    return page;
}

// Starts from the working copy, which already holds the edited colours, and overwrites the rest
// from the controls. Nothing is changed in the dialog, so it can be called at any time after
// construction.
PreferenceValues PreferencesDialog::values() const
{
    PreferenceValues v = m_values;
    v.controlPanel = m_controlPanel->text().toStdString();
    v.editor = m_editor->text().toStdString();
    for (const auto& [box, field] : m_switches)
        v.*field = box->isChecked();
    // With the "No devices found" entry this is 0, the same number as for the default device; the
    // caller has to tell the two apart.
    v.deviceIndex = m_devices->currentIndex();
    v.seconds = m_seconds->value();
    v.buffers = m_buffers->value();
    v.undoMegabytes = m_undoMegabytes->value();
    v.newSensitivity = static_cast<Configuration::NewSensitivity>(m_newSensitivity->currentIndex());
    v.newSensitivityPercent = m_newSensitivityPercent->value();
    return v;
}

// Starts the chooser in the folder of the program now entered. An empty answer leaves the text as
// it was.
void PreferencesDialog::browse(QLineEdit* edit)
{
    const QString start = QFileInfo(edit->text()).absolutePath();
    const QString path = m_files.chooseProgram(this, "Browse for file", start);
    if (!path.isEmpty())
        edit->setText(path);
}

// Returns a reference into the working copy, so an assignment through it is what values() later
// returns. The item must be an index of the colour list, 0 to 9; it is not checked here.
std::uint32_t& PreferencesDialog::workingColour(int item)
{
    return m_values.colours.*colourFields()[static_cast<std::size_t>(item)];
}

void PreferencesDialog::changeColour()
{
    const int item = m_colourList->currentIndex();
    const QColor chosen = QColorDialog::getColor(
        toQColor(workingColour(item)), this, QString(), QColorDialog::DontUseNativeDialog);
    // The colour dialog returns an invalid colour when cancelled; the working colour then stays.
    if (!chosen.isValid())
        return;
    workingColour(item) = fromQColor(chosen);
    showColours();
}

QImage PreferencesDialog::drawPreview(const WaveColours& colours, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(toQColor(colours.background));
    QPainter p(&image);
    p.setPen(toQColor(colours.wave));
    const int middle = height / 2;
    for (int x = 0; x < width; ++x) {
        // At height 120 the middle is 60 and the swing reaches at most 55 pixels, so the wave
        // stays inside the image. Column 0 gives sin(1.2) * 120 / 2.2, about 50.8, and draws from
        // 60 to 111.
        const double swing = std::sin((x + 24) / 20.0) * height / 2.2;
        p.drawLine(x, middle, x, middle + static_cast<int>(std::nearbyint(swing)));
    }
    // Drawn after the wave so that the zero line stays visible across it.
    p.setPen(toQColor(colours.line));
    p.drawLine(0, middle, width - 1, middle);
    // The painter is ended before the image is shaded directly, then begun again for the cut
    // lines. Beginning resets the pen, so it has to be set anew.
    p.end();
    // the loop region ends at the last cut line
    shadeOutsideLoop(image, kPreviewLoopEnd + 1, width, 0, height, colours.loopShade);
    p.begin(&image);
    p.setPen(toQColor(colours.divider));
    // The lines are 126 columns apart, about one period of the sine (20 * 2 * pi, or 125.7), so
    // they fall near its zero crossings.
    for (int x : { 39, 165, 291, kPreviewLoopEnd })
        p.drawLine(x, 0, x, height - 1);
    return image;
}

// Redraws the preview and the sample patch from the working copy. It has to run after each change
// of a colour or of the selected item, as neither follows the copy by itself.
void PreferencesDialog::showColours()
{
    m_preview->setPixmap(
        QPixmap::fromImage(drawPreview(m_values.colours, m_preview->width(), m_preview->height())));
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::Window, toQColor(workingColour(m_colourList->currentIndex())));
    m_sample->setPalette(palette);
}

} // namespace sw
