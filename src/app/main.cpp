#include "app/DataLocations.h"
#include "app/FileChooser.h"
#include "app/MainWindow.h"
#include "app/MessageBoxPrompt.h"
#include "app/PlatformSetup.h"
#include "app/QtConfigStore.h"
#include "app/QtMainThread.h"
#include "app/SplashWindow.h"
#include "app/TerminationSignals.h"
#include "audio/RtAudioWaveOut.h"
#include "audio/SoundLibraries.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Qt itself would abort with a page about platform plugins; one line says what is wrong.
bool displayAvailable()
{
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}
} // namespace

int main(int argc, char** argv)
{
    // slicewright runs the commands itself and starts this program for the window only.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool demo = !args.empty() && args[0] == "--demo";
    // "--" ends the options: the word after it is the file to open, whatever it starts with.
    const bool endOfOptions = !args.empty() && args[0] == "--";
    if (!displayAvailable()) {
        std::fprintf(stderr,
            "slicewright: no display to open the window on; the commands work without one "
            "(slicewright --help)\n");
        return 1;
    }

    sw::quietSoundLibraries();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Slicewright");
    QApplication::setOrganizationName("Quillmoor Software");
    QApplication::setApplicationDisplayName("Slicewright");
    // From here on a SIGTERM waits in the event loop for the window.
    sw::TerminationSignals termination;
    // Wayland compositors and task bars match the window to its desktop entry by this name.
    QGuiApplication::setDesktopFileName(SLICEWRIGHT_APP_ID);

    auto* splash = new sw::SplashWindow;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    sw::QtConfigStore config;
    sw::QtMainThread mainThread;
    sw::MessageBoxPrompt prompt;
    sw::DialogFileChooser files;
    // The first sound system with an output: JACK, PulseAudio or ALSA.
    sw::RtAudioWaveOut soundCard(mainThread);
    const bool soundCardFound = soundCard.deviceCount() > 0;
    sw::MainWindow window({ config, prompt, mainThread, files, sw::platformDefaults(),
        soundCardFound ? &soundCard : nullptr, !soundCardFound,
        sw::DataLocations::manualDirectory() });
    prompt.setParent(&window);
    if (demo)
        window.setStartWithDemo();
    else if (args.size() > (endOfOptions ? 1u : 0u))
        window.setStartupFile(QString::fromLocal8Bit(args[endOfOptions ? 1 : 0].c_str()));

    splash->hide();
    delete splash;
    // Ended from outside, the window closes as it would by hand, without asking.
    QObject::connect(&termination, &sw::TerminationSignals::terminationRequested, &window,
        &sw::MainWindow::closeForTermination);
    window.show();
    return app.exec();
}
