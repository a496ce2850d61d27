/*
 * Runs the headless commands: it looks the first word up in a table, calls the command's function
 * with the remaining words and turns the outcome into an exit status. The table also drives the
 * help text and the tests that tell a command from a file name. Commands without a function in the
 * table get theirs from the bindings the calling program passes in. Notes collected while a
 * command works are held in a shared list and printed only if it succeeds. Standard output is
 * flushed last, and a failure there spoils an otherwise successful status.
 */
#include "cli/Cli.h"

#include "cli/AnalysisOptions.h"
#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/KeymapOptions.h"
#include "export/BankFormats.h"
#include "export/SampleFormats.h"
#include "util/InterruptCleanup.h"
#include "util/LicenceNotice.h"
#include "util/RecordingPrompt.h"
#include "util/SafeFileWriter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

namespace sw::cli {

// The table is the one place where a command is defined: lookup, help and the recognition of the
// first word all go through it. A null function means that the calling program must bind one, and
// isSoundCommand tells those commands by it. The usage text is more than display, because the
// bracketed "[analysis options]" and "[keymap options]" in it decide which option lists the
// command's help adds.
const std::vector<Command>& commands()
{
    // The output types come from the formats the saves know.
    const std::string sample = sampleFormats().extensionChoice("");
    const std::string bank = bankFileTypes().extensionChoice("");
    static const std::vector<Command> table {
        { "info", "slicewright info FILE [--json]",
            "Show the format and accept test of a WAV or AIFF file, and what the decoder finds in "
            "a "
            "file the reader refuses.",
            runInfo },
        { "demo", "slicewright demo " + sampleFormats().extensionChoice("OUT") + " [--mono]",
            "Write the built-in demo loop.", runDemo },
        { "slice",
            "slicewright slice FILE [analysis options] [--detect-tempo] [--json] [--save-points "
            "OUT.voz]",
            "Find the slice points (or cut to a grid, or read a point file) and list the active "
            "ones; --detect-tempo also prints the tempo, bars and beats detected in the loop "
            "region, with a confidence from 0 to 1.",
            runSlice },
        { "export",
            "slicewright export FILE [analysis options] [keymap options] [--sample " + sample
                + "] [--region " + sample + "] [--segments " + sample + " [--with-keys]] [--sliced "
                + sample
                + " [--whole]] [--midi OUT.mid [--midi-format 0|1] [--filter-enable]] [--bank "
                + bank
                + " [--song OUT.h2song] [--no-choke]] [--save-points OUT.voz] [--bits 16|24|32f]",
            "Save the sample, the loop region or its segments as files, a MIDI timing template "
            "or a sound bank (also an SFZ instrument, or a Hydrogen drumkit with a song that plays "
            "the loop), as the File menu does. --sliced writes the loop region (the whole sample "
            "with --whole) as one file that carries a marker per slice, the base note as its root "
            "key, a loop over the file and, in WAV, the tempo; --with-keys gives each segment "
            "file its key as its root key; --no-choke leaves a Hydrogen kit's instruments out of "
            "mute groups, so a retriggered slice rings on. --bits 24 or 32f writes the samples at "
            "the "
            "resolution of the 24-bit or float file they were converted from, while the audio is "
            "unedited.",
            runExport },
        { "process",
            "slicewright process FILE -o|--output " + sample
                + " [analysis options] OPERATION... (--normalise PCT [--no-dc], --invert, "
                  "--quantise LEVEL, --to-mono left|right|merge, --to-stereo, --rate HZ, "
                  "--strip-silence [--threshold T] [--gap G] [--point-mode set|keep|recut], "
                  "--randomise [--keep-points] [--seed N], --crop, --silence-segment K, "
                  "--reverse-segment K) [--save-points OUT.voz]",
            "Run processing and editing commands in the order given and write the result.",
            runProcess },
        { "sds",
            "slicewright sds ports | send FILE [analysis options] [keymap options] (--region | "
            "--segments) [--side L|R] [--midi OUT.mid] | receive OUT.wav (--request | --wait) "
            "[--round-rate]; "
            "MIDI: [--midi-api jack|alsa] --midi-in NAME --midi-out NAME [--midi-channel N] "
            "[--open-loop] [--position N] [--offset N] [--pause-ms N] [--midi-rate BYTES_PER_S]",
            "Send the loop region or its segments to a sampler, or receive a sample from it, "
            "with the MIDI Sample Dump Standard.",
            nullptr },
        { "play",
            "slicewright play FILE [analysis options] [--loop | --segment K] [--seconds S] "
            "[--device N] [--audio-api jack|pulse|alsa|null] [--jack-name NAME] [--midi-in PORT "
            "[--midi-api jack|alsa] [--note-off-stops] [keymap options]] | play --list-devices",
            "Play the sample once, the loop region looped, or one segment; stop with Enter. With "
            "--midi-in, the notes of a MIDI keyboard play the loop's slices on the keys the "
            "timing template and the banks give them, until Enter, Ctrl+C or the given time.",
            nullptr },
        { "render",
            "slicewright render FILE --tempo BPM -o " + sample
                + " [analysis options] [--repeat N] [--hold-decay] [--bits 16|24|32f]",
            "Write the loop region at another tempo: every slice starts at its place scaled to "
            "the new tempo, at its own pitch; gaps at a slower tempo are silent, or hold the "
            "slice's end with --hold-decay.",
            runRender },
    };
    return table;
}

// Finds a command by its exact name; the reference points into the static table and stays valid.
// An unknown name ends as a usage error that lists the names from the table, so the list follows
// any change there.
const Command& command(const std::string& name)
{
    for (const Command& c : commands()) {
        if (name == c.name)
            return c;
    }
    std::string names;
    for (const Command& c : commands())
        names += (names.empty() ? "" : ", ") + std::string(c.name);
    throw UsageError("Unknown command " + name + "; the commands are " + names
        + " (slicewright --help tells more)");
}

namespace {
    constexpr const char* kCommandOutOfMemoryMessage
        = "There is not enough memory to finish this command.";
    constexpr const char* kCommandNoThreadMessage
        = "There is not enough memory, or there are too many threads, to start the threads of "
          "this command.";
    // Each heading serves as the title of a help section and as the phrase mentions() looks for,
    // so rewording one also means rewording the usage lines.
    const std::string kAnalysisHeading = "Analysis options";
    const std::string kKeymapHeading = "Keymap options";

    bool mentions(const Command& c, const std::string& heading)
    {
        // The heading starts with a capital and the usage lines do not: "Analysis options" is
        // searched for as "[analysis options]", which the usage of slice contains and that of info
        // does not. The cast to unsigned char is there because tolower is undefined for negative
        // values.
        std::string words = heading;
        words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
        return std::string(c.usage).find("[" + words + "]") != std::string::npos;
    }
} // namespace

// Looks for --help among all the words before they are parsed, so help appears even when a
// required value is missing or another option is wrong. A true result tells the caller not to run
// the command.
bool printHelpIfAsked(const Command& c, const std::vector<std::string>& args)
{
    for (const std::string& a : args) {
        if (a == "--help") {
            std::cout << "Usage: " << c.usage << "\n" << c.summary << "\n";
            if (mentions(c, kAnalysisHeading))
                std::cout << "\n" << optionHelpText(kAnalysisHeading, analysisOptionHelp());
            if (mentions(c, kKeymapHeading))
                std::cout << "\n" << optionHelpText(kKeymapHeading, keymapOptionHelp());
            return true;
        }
    }
    return false;
}

namespace {
    void printHelp()
    {
        std::cout << "Usage: slicewright [FILE]            open the window (with a file)\n"
                     "       slicewright --demo            open the window on the demo loop\n"
                     "       slicewright COMMAND [OPTIONS]  run headless\n\nCommands:\n";
        // Commands that need a binding are listed as well, whether or not this program has one for
        // them.
        for (const Command& c : commands())
            std::cout << "  " << c.usage << "\n      " << c.summary << "\n";
        std::cout << "\n"
                  << optionHelpText(kAnalysisHeading, analysisOptionHelp()) << "\n"
                  << optionHelpText(kKeymapHeading, keymapOptionHelp())
                  << "\nEvery command takes --help; slicewright --version prints the version. "
                     "The commands that open a sample take --convert to work on a 16-bit copy of "
                     "a file the reader refuses (24 or 32-bit, float, 8-bit, FLAC, Ogg and the "
                     "other formats the decoder reads); the file itself is only read. Commands "
                     "that write files take --force to replace read-only ones.\n";
    }
} // namespace

namespace {
    // False (after saying so) when what the command wrote to standard output did not all get
    // there.
    bool finishStandardOutput()
    {
        // Output to a full disk or a closed pipe fails only when the buffer is written out.
        std::cout.flush();
        // Cleared so that the reason printed below comes from this flush and not from some earlier
        // call. When only a stream's error flag tells of the failure, errno can remain 0 and the
        // message then gives no reason.
        errno = 0;
        // Three separate signs of loss are checked: this flush failing, an earlier failed write on
        // the C stream, and a failed state of cout.
        if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout.good())
            return true;
        const int error = errno;
        std::cerr << "slicewright: cannot write to standard output"
                  << (error != 0 ? std::string(": ") + std::strerror(error) : std::string())
                  << "\n";
        return false;
    }
} // namespace

// True for the words that dispatch answers itself and for every name in the table, including
// commands that need a binding. Only whole, exact words match.
bool isHeadlessInvocation(const std::string& first)
{
    if (first == "--help" || first == "-h" || first == "--version")
        return true;
    for (const Command& c : commands()) {
        if (first == c.name)
            return true;
    }
    return false;
}

// A name that is not in the table gives false, so false alone does not mean that the word is a
// command.
bool isSoundCommand(const std::string& first)
{
    for (const Command& c : commands()) {
        if (first == c.name)
            return c.run == nullptr;
    }
    return false;
}

bool isMistypedCommand(const std::string& first)
{
    // An empty word is not taken for a mistake, and valid commands and options are sorted out
    // before the guesses below.
    if (first.empty() || isHeadlessInvocation(first))
        return false;
    // The headless options have already returned, so every other word with a leading dash counts
    // as mistyped. That includes --demo, so a caller that accepts it has to test for it first.
    if (first[0] == '-')
        return true;
    struct stat st { };
    // A word passes as a file name if it has a dot or slash or if something of that name exists.
    // "exprot" is mistyped unless such a file is present, while "loop.wav" is left to be opened
    // even when it is missing.
    return first.find_first_of("./") == std::string::npos && ::stat(first.c_str(), &st) != 0;
}

namespace {
    // The list is shared by noteForResults, which fills it, and dispatch, which prints it. Being
    // local to a function, it is created on first use, whichever caller comes first.
    std::vector<std::string>& resultNotes()
    {
        static std::vector<std::string> notes;
        return notes;
    }
} // namespace

void noteForResults(const std::string& note)
{
    // The same text is kept once, at the place where it first came up, so a command that prepares
    // several documents does not repeat itself.
    auto& notes = resultNotes();
    if (std::find(notes.begin(), notes.end(), note) == notes.end())
        notes.push_back(note);
}

namespace {
    CommandFunction boundFunction(const Command& c, std::span<const CommandBinding> bindings)
    {
        // The table's own function takes precedence; a binding of the same name is looked at only
        // when the table has none.
        if (c.run)
            return c.run;
        for (const CommandBinding& b : bindings) {
            if (std::string_view(b.name) == c.name)
                return b.run;
        }
        // Reached when the command exists but the calling program bound nothing to it. Dispatch
        // reports this like other failures, with status 1.
        throw std::logic_error(std::string("slicewright: ") + c.name
            + " runs in the sound program, which this program is not");
    }

    int dispatch(const std::vector<std::string>& allArgs, std::span<const CommandBinding> bindings)
    {
        // A kill leaves no temporary file of a save behind.
        InterruptCleanup::installTerminationHandlers();
        std::vector<std::string> args;
        bool optionsEnded = false;
        for (const std::string& a : allArgs) {
            // Updated before the test below, so a --force after "--" is kept as an ordinary word.
            // In "export a.wav --force -- --force" the first gives consent and is removed, while
            // the second stays as a name. The "--" itself is passed on, because the command's own
            // parser needs it too.
            optionsEnded = optionsEnded || a == "--";
            if (a == kForceOption && !optionsEnded)
                SafeFileWriter::consentToReplaceAll();
            else
                args.push_back(a);
        }
        try {
            if (args.empty() || args[0] == "--help" || args[0] == "-h") {
                printHelp();
                // A call without words prints the same help but counts as a usage error. A lone
                // --force ends here as well, since it was taken out above.
                return args.empty() ? 2 : 0;
            }
            if (args[0] == "--version") {
                std::cout << "slicewright " << SLICEWRIGHT_VERSION << "\n"
                          << LicenceNotice::kCopyright << "\n"
                          << LicenceNotice::kLicence << ".\n"
                          << LicenceNotice::kFreedom << "\n";
                return 0;
            }
            const Command& c = command(args[0]);
            const std::vector<std::string> rest(args.begin() + 1, args.end());
            if (printHelpIfAsked(c, rest))
                return 0;
            // The command's words follow without its name, and whatever the function throws is
            // turned into a message and a status by the handlers below.
            const int status = boundFunction(c, bindings)(rest);
            // After a failure the notes are dropped, leaving only the error message. They go to
            // standard error, apart from the results.
            if (status == 0) {
                for (const std::string& note : resultNotes())
                    std::cerr << note << "\n";
            }
            return status;
        } catch (const UsageError& e) {
            // Only usage errors give status 2. This handler has to stand before the one for
            // std::exception, which would catch them too and return 1.
            std::cerr << foldLineBreaks(e.what()) << "\n";
            return 2;
        } catch (const std::bad_alloc&) {
            // A fixed text is printed, so nothing needs to be allocated for the message while
            // memory is short.
            std::cerr << kCommandOutOfMemoryMessage << "\n";
            return 1;
        } catch (const std::system_error& e) {
            // A thread that could not be started: its stack found no room, or the user's
            // thread limit was reached.
            const bool noThread = e.code() == std::errc::resource_unavailable_try_again;
            std::cerr << (noThread ? kCommandNoThreadMessage : foldLineBreaks(e.what())) << "\n";
            return 1;
        } catch (const std::exception& e) {
            // Takes the remaining failures, CommandError among them. Messages shared with the
            // window can contain line breaks, which are folded for the command line.
            std::cerr << foldLineBreaks(e.what()) << "\n";
            return 1;
        }
    }
} // namespace

int runCli(const std::vector<std::string>& args, std::span<const CommandBinding> bindings)
{
    const int status = dispatch(args, bindings);
    // The flush is the first operand, so it runs even after a failed command. If it fails, a
    // status of 0 becomes 1, while a status of 2 stays 2.
    return finishStandardOutput() || status != 0 ? status : 1;
}

} // namespace sw::cli
