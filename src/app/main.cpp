#include "app/FileChooser.h"
#include "app/MainWindow.h"
#include "app/MessageBoxPrompt.h"
#include "app/PlatformSetup.h"
#include "app/QtConfigStore.h"
#include "app/QtMainThread.h"
#include "app/SplashWindow.h"
#include "audio/RtAudioWaveOut.h"
#include "audio/SoundLibraries.h"
#include "cli/Cli.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && sw::cli::isHeadlessInvocation(args[0]))
        return sw::cli::runCli(args);

    sw::quietSoundLibraries();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Slicewright");
    QApplication::setOrganizationName("Quillmoor Software");
    QApplication::setApplicationDisplayName("Slicewright");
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
        soundCardFound ? &soundCard : nullptr, !soundCardFound });
    prompt.setParent(&window);
    if (!args.empty())
        window.setStartupFile(QString::fromLocal8Bit(args[0].c_str()));

    splash->hide();
    delete splash;
    window.show();
    return app.exec();
}
