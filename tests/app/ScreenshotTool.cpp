// Renders the main window in its typical states into PNG files, for scripts/screenshots.sh:
// the demo loop at 0, 50 and 100 % sensitivity, mono and stereo, split mode, both bars off;
// the About box, two option dialogs and the Keymap settings with their limit warning.
#include "app/FileChooser.h"
#include "app/KeymapSettingsDialog.h"
#include "app/MainWindow.h"
#include "app/NormaliseDialog.h"
#include "app/QtMainThread.h"
#include "app/SplashWindow.h"
#include "app/StripSilenceDialog.h"
#include "document/DemoLoop.h"
#include "process/ProcessSettings.h"
#include "util/RecordingPrompt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSlider>
#include <QTimer>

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

void setSensitivity(sw::MainWindow& window, int percent)
{
    window.findChild<QSlider*>("sensitivitySlider")->setValue(int(percent / 100.0 * 65535 + 0.5));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? argv[1] : "screenshots";
    QDir().mkpath(folder);
    const std::string stereo = (folder + "/demo-stereo.wav").toStdString();
    const std::string mono = (folder + "/demo-mono.wav").toStdString();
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
    sw::MainWindow window({ store, prompt, mainThread, files, defaults });
    window.show();
    shoot(window, folder, "00-no-document");

    const auto openFile = [&](const std::string& path) {
        files.next = QString::fromStdString(path);
        window.findChild<QAction*>("file-open")->trigger();
        waitIdle(window);
    };
    openFile(stereo);
    for (int percent : { 0, 50, 100 }) {
        setSensitivity(window, percent);
        shoot(window, folder, QString("01-stereo-%1").arg(percent, 3, 10, QChar('0')));
    }
    window.document().channelMode = sw::ChannelMode::Split;
    window.findChild<QAction*>("process-recut")->trigger();
    waitIdle(window);
    setSensitivity(window, 60);
    shoot(window, folder, "02-stereo-split-060");

    openFile(mono);
    for (int percent : { 0, 50, 100 }) {
        setSensitivity(window, percent);
        shoot(window, folder, QString("03-mono-%1").arg(percent, 3, 10, QChar('0')));
    }
    // The loop between the locators playing, its cursor part way through.
    window.findChild<QAction*>("play-loop")->trigger();
    QElapsedTimer playing;
    playing.start();
    while (playing.elapsed() < 1700)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    shoot(window, folder, "04-mono-looping");
    window.findChild<QAction*>("play-stop")->trigger();
    window.findChild<QAction*>("view-segment-bar")->trigger();
    window.findChild<QAction*>("view-region-bar")->trigger();
    shoot(window, folder, "04-mono-bars-off");
    sw::SplashWindow about;
    about.show();
    waitIdle(window);
    about.grab().save(folder + "/05-about.png");
    std::cout << (folder + "/05-about.png").toStdString() << "\n";
    const auto dialogShot = [&](QDialog& dialog, const char* name) {
        dialog.show();
        waitIdle(window);
        dialog.grab().save(folder + "/" + name + ".png");
        std::cout << (folder + "/" + name + ".png").toStdString() << "\n";
        dialog.hide();
    };
    sw::StripSilenceDialog strip(20, 10000, 0, &window);
    dialogShot(strip, "06-strip-silence");
    sw::NormaliseDialog normalise(sw::ProcessSettings {}, &window);
    dialogShot(normalise, "07-normalise");
    // The Keymap settings as an export shows them, for a region past the highest note.
    sw::KeymapSettingsDialog keymap;
    QTimer::singleShot(300, &keymap, [&] {
        keymap.grab().save(folder + "/08-keymap-warning.png");
        keymap.reject();
    });
    keymap.run(100, false);
    std::cout << (folder + "/08-keymap-warning.png").toStdString() << "\n";
    for (const auto& entry : prompt.entries())
        std::cout << "prompt: " << entry.text << "\n";
    window.document().modified = false;
    return 0;
}
