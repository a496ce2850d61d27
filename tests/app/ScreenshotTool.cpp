// Renders the main window in its typical states into PNG files, for scripts/screenshots.sh:
// the demo loop at 0, 50 and 100 % sensitivity, mono and stereo, with its parts numbered for
// the quick start, split mode, both bars off;
// zoomed in on a hit, the region bar dragged, the locators moved inside the sample with the
// rest shaded, the trace zoomed vertically, a part of the waveform at a device pixel ratio of 2;
// the mouse tools (a selected segment, a disabled and a locked point, the add tool's line, a point
// being dragged); play from here; the About box, two option dialogs, the Keymap settings with
// their limit warning, the three pages of the Preferences, the open dialog with a file selected and
// the help window; the Play toolbar at a preview tempo and the MIDI keyboard menu.
#include "../audio/JackNoteSender.h"
#include "app/FileChooser.h"
#include "app/HelpCommands.h"
#include "app/HelpWindow.h"
#include "app/KeymapSettingsDialog.h"
#include "app/MainWindow.h"
#include "app/NormaliseDialog.h"
#include "app/OpenWaveDialog.h"
#include "app/PreferencesDialog.h"
#include "app/ProfileManagerDialog.h"
#include "app/QtMainThread.h"
#include "app/SampleTransferDialog.h"
#include "app/SamplerCommands.h"
#include "app/SplashWindow.h"
#include "app/StripSilenceDialog.h"
#include "app/TempoControls.h"
#include "document/DemoLoop.h"
#include "document/ViewGeometry.h"
#include "editor/FileAudition.h"
#include "editor/WaveArea.h"
#include "editor/ZoomCommands.h"
#include "process/ProcessSettings.h"
#include "sampler/FakeSampler.h"
#include "sampler/LoopbackMidi.h"
#include "sampler/SdsDriver.h"
#include "util/RecordingPrompt.h"
#include "view/PointHits.h"
#include "view/widgets/WaveBox.h"
#include "view/widgets/WaveRenderer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <iostream>

namespace {

class NoDialogs final : public sw::FileChooser {
public:
    QString next;
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::exchange(next, {});
    }
    QString saveFile(
        QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
};

// The open dialog's shot needs no sound.
class SilentAudition final : public sw::FileAudition {
public:
    bool playFile(const QString&) override { return true; }
    void stopFile() override { }
    void releaseOutput() override { }
};

void waitIdle(sw::MainWindow& window)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!window.loadInProgress() && !window.finderRunning() && !window.document().busy
            && !window.document().findPending)
            break;
    }
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void shoot(sw::MainWindow& window, const QString& folder, const QString& name)
{
    waitIdle(window);
    const QString path = folder + "/" + name + ".png";
    window.grab().save(path);
    std::cout << path.toStdString() << "\n";
}

// The window with numbered marks on its parts, in the order the quick start explains them:
// each mark sits on the named widget (a toolbar's given point, or the widget's centre).
void shootAnnotated(sw::MainWindow& window, const QString& folder, const QString& name)
{
    waitIdle(window);
    QPixmap picture = window.grab();
    const struct {
        const char* widget;
        double x, y; // where on the widget, as parts of its width and height
    } marks[] = {
        { "fileToolbar", 0.97, 0.5 },
        { "tool-save-segment-button", 1.3, 0.5 },
        { "view-disabled-icons-button", 1.6, 0.5 },
        { "timeRuler", 0.05, 0.5 },
        { "waveBox", 0.06, 0.2 },
        { "barsBox", 0.3, 0.5 },
        { "leftLocatorButton", 3.0, 0.5 },
        { "sensitivitySlider", 0.3, 0.5 },
        { "channelModeButton", -0.45, 0.5 },
        { "playToolbar", 0.06, 0.5 },
        { "barsPanel", 0.5, 0.1 },
        { "tempoLabel", 0.5, 0.1 },
        { "previewTempoSpinBox", 0.5, 0.1 },
        { "statusPanel1", 0.5, 0.15 },
    };
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(13);
    painter.setFont(font);
    int number = 0;
    for (const auto& mark : marks) {
        ++number;
        auto* widget = window.findChild<QWidget*>(mark.widget);
        if (!widget || !widget->isVisible()) {
            std::cerr << "no " << mark.widget << " to mark\n";
            continue;
        }
        const QPoint at = widget->mapTo(
            &window, QPoint(int(widget->width() * mark.x), int(widget->height() * mark.y)));
        const QRect disc(at.x() - 10, at.y() - 10, 20, 20);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(QColor(200, 30, 30));
        painter.drawEllipse(disc);
        painter.drawText(disc, Qt::AlignCenter, QString::number(number));
    }
    painter.end();
    const QString path = folder + "/" + name + ".png";
    picture.save(path);
    std::cout << path.toStdString() << "\n";
}

void setSensitivity(sw::MainWindow& window, int percent)
{
    window.findChild<QSlider*>("sensitivitySlider")->setValue(int(percent / 100.0 * 65535 + 0.5));
}

// A mouse event on the waveform, as the pointer would send it.
void mouse(
    sw::MainWindow& window, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    sw::WaveBox* box = window.waveBox();
    const bool move = type == QEvent::MouseMove;
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(
        type, at, box->mapToGlobal(at), move ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(box, &event);
    QApplication::processEvents();
}

// The icon of an active point (BoundaryList element) and the middle of a segment after it.
QPoint iconOf(sw::MainWindow& window, std::uint32_t element)
{
    const sw::PointHits::Box box = window.waveArea().hitBox();
    return QPoint(sw::PointHits::columnOf(box, window.document().boundaries[element].position) + 6,
        box.height - 6);
}

QPoint middleOf(sw::MainWindow& window, std::uint32_t element)
{
    const sw::BoundaryList& list = window.document().boundaries;
    const sw::PointHits::Box box = window.waveArea().hitBox();
    return QPoint((sw::PointHits::columnOf(box, list[element].position)
                      + sw::PointHits::columnOf(box, list[element + 1].position))
            / 2,
        box.height / 2);
}

void clickAt(sw::MainWindow& window, QPoint at)
{
    mouse(window, QEvent::MouseMove, at, Qt::NoButton);
    mouse(window, QEvent::MouseButtonPress, at);
    mouse(window, QEvent::MouseButtonRelease, at);
}

// The profile manager with a stored profile, and the Sample Transfer dialog sending every
// segment of the mono loop, with the window's status bar showing its progress.
void samplerShots(sw::MainWindow& window, sw::MemoryConfigStore& store, const QString& folder)
{
    sw::SamplerProfile profile;
    profile.midiInput = 0;
    profile.midiOutput = 0;
    profile.midiChannel = 1;
    const auto record = profile.toRecord();
    store.writeBytes("Samplers", "Loopback sampler", { record.begin(), record.end() });
    const auto save = [&](QWidget& w, const char* name) {
        waitIdle(window);
        w.grab().save(folder + "/" + name + ".png");
        std::cout << (folder + "/" + name + ".png").toStdString() << "\n";
    };
    window.findChild<QAction*>("sampler-profiles")->trigger();
    sw::ProfileManagerDialog& manager = window.sampler().profileManager();
    save(manager, "profile-manager");
    manager.accept();

    window.findChild<QAction*>("sampler-transfer")->trigger();
    sw::SampleTransferDialog& transfer = window.sampler().transferDialog();
    transfer.findChild<QCheckBox*>("saveTemplateCheck")->setChecked(false);
    transfer.findChild<QSpinBox*>("positionSpin")->setValue(12);
    window.sampler().sds().setSamplePause(std::chrono::milliseconds(50));
    transfer.findChild<QPushButton*>("sendAllButton")->click();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && !window.statusText(1).startsWith("Sending # 2: "))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 seen = t.elapsed();
    while (t.elapsed() < seen + 400) // part way through the second segment
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    transfer.grab().save(folder + "/sample-transfer-sending.png");
    window.grab().save(folder + "/window-while-sending.png");
    std::cout << (folder + "/sample-transfer-sending.png").toStdString() << "\n"
              << (folder + "/window-while-sending.png").toStdString() << "\n";
    transfer.findChild<QPushButton*>("abortButton")->click();
    while (t.elapsed() < 30000 && transfer.transferRunning())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    transfer.accept();
    waitIdle(window);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? argv[1] : "screenshots";
    QDir().mkpath(folder);
    // The loops live apart from the pictures, which go straight into the manual.
    const QTemporaryDir loops;
    const std::string stereo = loops.filePath("demo-stereo.wav").toStdString();
    const std::string mono = loops.filePath("demo-mono.wav").toStdString();
    sw::writeDemoLoop(stereo, 2);
    sw::writeDemoLoop(mono, 1);

    sw::MemoryConfigStore store;
    store.writeString(sw::kConfigGroup, "showopendialog", "false");
    sw::RecordingPrompt prompt;
    sw::QtMainThread mainThread;
    NoDialogs files;
    sw::PlatformDefaults defaults { QDir::homePath().toStdString(), "" };
    defaults.width = 1180;
    defaults.height = 720;
    // The sampler of the transfer shots: the fake one of the tests, on the in-process cable.
    sw::LoopbackMidi cable;
    sw::test::FakeSampler sampler(
        {}, [&cable](const sw::test::FakeSampler::Bytes& m) { cable.sendToProgram(m); });
    cable.setPeer([&sampler](sw::MidiBackend::Bytes m) { sampler.receive(std::move(m)); });
    sw::MainWindow window({ store, prompt, mainThread, files, defaults, nullptr, false,
        SLICEWRIGHT_SOURCE_DIR "/docs/manual", &cable });
    window.show();
    shoot(window, folder, "window-empty");

    // Each loop with its two bars set, so the tempo shows as the demo start shows it.
    const auto openFile = [&](const std::string& path) {
        files.next = QString::fromStdString(path);
        window.findChild<QAction*>("file-open")->trigger();
        waitIdle(window);
        window.document().bars = 2;
        window.model().announce(sw::DocumentChange::Tempo);
        window.tempo().updateTempo();
    };
    openFile(stereo);
    for (int percent : { 0, 50, 100 }) {
        setSensitivity(window, percent);
        shoot(window, folder, QString("stereo-sensitivity-%1").arg(percent, 3, 10, QChar('0')));
    }
    setSensitivity(window, 50);
    shootAnnotated(window, folder, "window-annotated");
    window.document().channelMode = sw::ChannelMode::Split;
    window.findChild<QAction*>("process-recut")->trigger();
    waitIdle(window);
    setSensitivity(window, 60);
    shoot(window, folder, "stereo-split-060");

    openFile(mono);
    for (int percent : { 0, 50, 100 }) {
        setSensitivity(window, percent);
        shoot(window, folder, QString("mono-sensitivity-%1").arg(percent, 3, 10, QChar('0')));
    }
    // The loop between the locators playing, its cursor part way through.
    window.findChild<QAction*>("play-loop")->trigger();
    QElapsedTimer playing;
    playing.start();
    while (playing.elapsed() < 1700)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    shoot(window, folder, "mono-looping");
    window.findChild<QAction*>("play-stop")->trigger();
    // Play from here: a click on the ruler at two thirds, the cursor running on from there.
    window.findChild<QAction*>("play-stop")->trigger();
    auto* ruler = window.findChild<QWidget*>("timeRuler");
    const QPoint here(ruler->width() * 2 / 3, ruler->height() / 2);
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, here, ruler->mapToGlobal(here), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(ruler, &event);
    }
    playing.restart();
    while (playing.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    shoot(window, folder, "play-from-here");
    window.findChild<QAction*>("play-stop")->trigger();

    // The tools on the mono loop at half sensitivity.
    setSensitivity(window, 50);
    waitIdle(window);
    clickAt(window, middleOf(window, 3)); // selects and plays the fourth segment
    window.findChild<QAction*>("play-stop")->trigger();
    shoot(window, folder, "tool-selected-segment");
    window.findChild<QAction*>("tool-enable")->trigger();
    clickAt(window, iconOf(window, 5));
    window.findChild<QAction*>("tool-lock")->trigger();
    clickAt(window, iconOf(window, 6)); // the sixth active point, after the disabled one
    mouse(window, QEvent::MouseMove, middleOf(window, 1), Qt::NoButton);
    shoot(window, folder, "tool-disabled-and-locked");
    window.findChild<QAction*>("tool-add")->trigger();
    mouse(window, QEvent::MouseMove, middleOf(window, 2), Qt::NoButton);
    shoot(window, folder, "tool-add-hover-line");
    window.findChild<QAction*>("tool-select")->trigger();
    const QPoint grab = iconOf(window, 2);
    const QPoint drop = middleOf(window, 2) + QPoint(0, grab.y() - middleOf(window, 2).y());
    mouse(window, QEvent::MouseMove, grab, Qt::NoButton);
    mouse(window, QEvent::MouseButtonPress, grab);
    for (int i = 1; i <= 6; ++i)
        mouse(window, QEvent::MouseMove, grab + (drop - grab) * i / 6);
    shoot(window, folder, "tool-dragging-a-point");
    mouse(window, QEvent::MouseButtonRelease, drop);

    window.findChild<QAction*>("view-segment-bar")->trigger();
    window.findChild<QAction*>("view-region-bar")->trigger();
    shoot(window, folder, "mono-bars-off");
    window.findChild<QAction*>("view-segment-bar")->trigger();
    window.findChild<QAction*>("view-region-bar")->trigger();

    // Zoomed in six times (x64) on the fifth hit of the stereo loop.
    openFile(stereo);
    setSensitivity(window, 50);
    waitIdle(window);
    sw::WaveArea& area = window.waveArea();
    const auto view
        = [&] { return sw::ViewGeometry::of(window.document(), area.waveBox()->width()); };
    const std::uint32_t hit
        = window.document().boundaries[std::min(5u, window.document().boundaries.count())].position;
    area.setZoomCentre(view().whole().zoomCentre(view().columnOf(hit)));
    for (int i = 0; i < 6; ++i)
        window.zoom().zoomIn();
    shoot(window, folder, "zoomed-on-a-hit-x64");

    // At x4, the visible region dragged along the region bar from the start to the middle.
    window.zoom().zoomOneToOne();
    area.setZoomCentre(0);
    window.zoom().zoomIn();
    window.zoom().zoomIn();
    sw::WaveBox* bars = area.barsBox();
    const int barY = bars->height() - 3;
    const auto mouse = [&](QWidget* target, QEvent::Type type, Qt::MouseButton button, int x, int y,
                           Qt::KeyboardModifiers modifiers = {}) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, target->mapToGlobal(at), button,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
            modifiers);
        QApplication::sendEvent(target, &event);
    };
    mouse(bars, QEvent::MouseButtonPress, Qt::LeftButton, 20, barY);
    for (int x = 40; x <= bars->width() / 2; x += 40)
        mouse(bars, QEvent::MouseMove, Qt::LeftButton, x, barY);
    mouse(bars, QEvent::MouseButtonRelease, Qt::LeftButton, bars->width() / 2, barY);
    shoot(window, folder, "region-bar-dragged");

    // Back at 1:1, the locators put around the middle bar with Ctrl+click below the bars.
    window.zoom().zoomOneToOne();
    QWidget* frame = window.findChild<QWidget*>("waveArea");
    const int belowBars = bars->y() + bars->height() + 8;
    const int boxLeft = area.waveBox()->x();
    const int w = area.waveBox()->width();
    mouse(frame, QEvent::MouseButtonRelease, Qt::LeftButton, boxLeft + w * 3 / 10, belowBars,
        Qt::ControlModifier);
    mouse(frame, QEvent::MouseButtonRelease, Qt::RightButton, boxLeft + w * 8 / 10, belowBars,
        Qt::ControlModifier);
    shoot(window, folder, "locators-inside");
    // The quiet tails of the hits, the trace zoomed x8 vertically.
    for (int i = 0; i < 3; ++i)
        window.findChild<QAction*>("view-vertical-zoom-in")->trigger();
    shoot(window, folder, "vertical-zoom-x8");
    window.findChild<QAction*>("view-vertical-zoom-reset")->trigger();
    // A part of the waveform at a device pixel ratio of 1, enlarged, beside the same part at 2:
    // the trace, the lines and the icons drawn at the screen's own resolution.
    {
        const sw::SampleDocument& doc = window.document();
        sw::WaveRenderer::Options options = area.options();
        options.traceEnabled = true;
        const QSize box = area.waveBox()->size();
        sw::WaveRenderer single;
        single.redrawWaveform(doc, box, options);
        options.pixelRatio = 2.0;
        sw::WaveRenderer twice;
        twice.redrawWaveform(doc, box, options);
        int column = box.width() / 2;
        for (std::uint32_t i = 1; i <= doc.boundaries.count(); ++i) {
            const int x = view().columnOf(doc.boundaries[i].position);
            if (std::abs(x - box.width() / 2) < std::abs(column - box.width() / 2))
                column = x;
        }
        const QRect part(
            std::clamp(column - 80, 0, box.width() - 200), box.height() - 120, 200, 120);
        QImage enlarged = single.composedImage().copy(part).scaled(part.size() * 2);
        QImage sharp = twice.composedImage().copy(QRect(part.topLeft() * 2, part.size() * 2));
        sharp.setDevicePixelRatio(1.0);
        QImage sideBySide(part.width() * 4 + 8, part.height() * 2, QImage::Format_RGB32);
        sideBySide.fill(Qt::white);
        QPainter p(&sideBySide);
        p.drawImage(0, 0, enlarged);
        p.drawImage(part.width() * 2 + 8, 0, sharp);
        p.end();
        sideBySide.save(folder + "/waveform-pixel-ratio-2.png");
        std::cout << (folder + "/waveform-pixel-ratio-2.png").toStdString() << "\n";
    }
    const auto widgetShot = [&](QWidget& widget, const char* name) {
        waitIdle(window);
        widget.grab().save(folder + "/" + name + ".png");
        std::cout << (folder + "/" + name + ".png").toStdString() << "\n";
    };
    // The Play toolbar with the preview tempo set and the whole loop playing at it.
    openFile(stereo);
    window.findChild<QDoubleSpinBox*>("previewTempoSpinBox")->setValue(100.0);
    window.findChild<QAction*>("play-at-tempo")->trigger();
    window.findChild<QAction*>("play-loop")->trigger();
    widgetShot(*window.findChild<QToolBar*>("tempoToolbar"), "tempo-preview");
    window.findChild<QAction*>("play-stop")->trigger();
    // Sampler > MIDI Keyboard Input, open, with a keyboard on JACK when a server runs.
    const sw::test::JackNoteSender keyboard("Keystation");
    auto* midiMenu = window.findChild<QMenu*>("menu-midi-keyboard-input");
    midiMenu->popup(window.mapToGlobal(QPoint(200, 60)));
    widgetShot(*midiMenu, "midi-keyboard-input");
    midiMenu->hide();
    sw::SplashWindow about;
    about.show();
    waitIdle(window);
    about.grab().save(folder + "/about.png");
    std::cout << (folder + "/about.png").toStdString() << "\n";
    const auto dialogShot = [&](QDialog& dialog, const char* name) {
        dialog.show();
        waitIdle(window);
        dialog.grab().save(folder + "/" + name + ".png");
        std::cout << (folder + "/" + name + ".png").toStdString() << "\n";
        dialog.hide();
    };
    sw::StripSilenceDialog strip(20, 10000, 0, &window);
    dialogShot(strip, "strip-silence");
    sw::NormaliseDialog normalise(sw::ProcessSettings {}, &window);
    dialogShot(normalise, "normalise");
    // The Keymap settings as an export shows them, for a region past the highest note.
    sw::KeymapSettingsDialog keymap;
    QTimer::singleShot(300, &keymap, [&] {
        keymap.grab().save(folder + "/keymap-warning.png");
        keymap.reject();
    });
    keymap.run(100, false);
    std::cout << (folder + "/keymap-warning.png").toStdString() << "\n";
    // The Preferences as File > Options shows them, on a machine with two outputs.
    sw::PreferenceValues values;
    values.colours = window.configuration().colours;
    values.controlPanel = "/usr/bin/pavucontrol";
    values.editor = "/usr/bin/audacity";
    sw::PreferencesDialog preferences(values,
        { "Default Output (Built-in Audio)", "Built-in Audio Analog Stereo", "USB Audio" }, 10, 10,
        files, &window);
    auto* pages = preferences.findChild<QTabWidget*>("preferencePages");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        dialogShot(preferences,
            QString("preferences-%1").arg(pages->tabText(page).toLower()).toLatin1().constData());
    }
    // The open dialog on the folder of the loops, the stereo demo selected.
    SilentAudition silent;
    sw::OpenWaveDialog openDialog(loops.path(), silent, true, &window);
    openDialog.show();
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    openDialog.files()->selectFile(QString::fromStdString(stereo));
    openDialog.selectionChanged(QString::fromStdString(stereo));
    dialogShot(openDialog, "open-dialog");
    // The help window at the page of the open dialog.
    window.findChild<QAction*>("help-contents")->trigger();
    if (sw::HelpWindow* help = window.help().helpWindow()) {
        help->showTarget("menus.html#open-dialog");
        waitIdle(window);
        help->grab().save(folder + "/help-window.png");
        std::cout << (folder + "/help-window.png").toStdString() << "\n";
        help->close();
    }
    samplerShots(window, store, folder);
    cable.setPeer(nullptr);
    for (const auto& entry : prompt.entries())
        std::cout << "prompt: " << entry.text << "\n";
    window.document().modified = false;
    return 0;
}
