#include "audio/SoundLibraries.h"
#include "cli/Cli.h"

#include <string>
#include <vector>

// The commands that play or talk MIDI; slicewright hands them over with its own arguments.
int main(int argc, char** argv)
{
    static const sw::cli::CommandBinding kSoundCommands[] = {
        { "play", sw::cli::runPlay },
        { "sds", sw::cli::runSds },
    };
    sw::quietSoundLibraries();
    return sw::cli::runCli(std::vector<std::string>(argv + 1, argv + argc), kSoundCommands);
}
