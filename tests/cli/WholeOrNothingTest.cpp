#include "document/DemoLoop.h"
#include "document/GridCut.h"
#include "support/CliRunner.h"
#include "support/SmallDisk.h"
#include "support/TarReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

namespace sw {

using test::quote;
using test::runSlicewright;

namespace fs = std::filesystem;

namespace {
    // What a reader finds in a folder: every file by its path in the folder, a Hydrogen kit
    // by its members (its archive carries the time it was made).
    using Snapshot = std::map<std::string, test::Bytes>;

    Snapshot snapshot(const std::string& folder, const std::string& leaveOut = {})
    {
        Snapshot out;
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            const std::string name = fs::relative(e.path(), folder).string();
            if (name == leaveOut || e.is_directory())
                continue;
            test::Bytes bytes = test::readBytes(e.path().string());
            if (e.path().extension() == ".h2drumkit") {
                test::Bytes members;
                for (const test::TarMember& m : test::readTarGz(bytes)) {
                    members.insert(members.end(), m.name.begin(), m.name.end());
                    members.insert(members.end(), m.data.begin(), m.data.end());
                }
                bytes = members;
            }
            out[name] = bytes;
        }
        return out;
    }

    // Names a run of the program left behind: temporary files, staged folders, journals.
    std::vector<std::string> leftovers(const std::string& folder)
    {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.front() == '.')
                out.push_back(name);
        }
        return out;
    }

    std::string describe(const Snapshot& s)
    {
        std::string out;
        for (const auto& [name, bytes] : s)
            out += name + " (" + std::to_string(bytes.size()) + ") ";
        return out;
    }

    int lineCount(const std::string& text)
    {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    // One kind of set and two versions of it that differ in every file.
    struct SetKind {
        const char* name;
        std::string outputs; // the export's output options
        std::string first;
        std::string second;
    };

    const SetKind kKinds[] = {
        { "segment files", "--segments @/loop.wav", "--bars 1 --grid 16ths --no-smooth",
            "--bars 1 --grid 16ths --smooth-level 60" },
        { "SFZ instrument", "--bank @/kit.sfz", "--bars 1 --grid 16ths", "--bars 1 --grid 32nds" },
        { "Hydrogen kit and song", "--bank @/kit.h2drumkit --song @/kit.h2song",
            "--bars 1 --grid 16ths", "--bars 1 --grid 32nds" },
    };

    // A demo loop, and the two versions of each kind of set written once into folders of
    // their own, as a reader must find one or the other.
    struct SetBench {
        test::ScratchDir dir;
        std::string loop = dir.file("loop.wav");
        std::string out = dir.file("out");

        SetBench() { writeDemoLoop(loop, 1); }

        // The kind's outputs name their folder "@".
        std::string exportLine(const SetKind& kind, const std::string& version) const
        {
            std::string outputs;
            for (const char c : kind.outputs) {
                if (c == '@')
                    outputs += out;
                else
                    outputs += c;
            }
            return "export " + quote(loop) + " " + version + " " + outputs;
        }

        // Writes a version into a fresh "out" and returns what a reader sees there.
        Snapshot reference(const SetKind& kind, const std::string& version)
        {
            fs::remove_all(out);
            fs::create_directory(out);
            const auto r = runSlicewright(exportLine(kind, version));
            EXPECT_EQ(r.status, 0) << r.err;
            return snapshot(out);
        }

        // A save into the folder, which completes or removes what a killed run left.
        void tidy() const
        {
            const auto r = runSlicewright(
                "slice " + quote(loop) + " --save-points " + quote(out + "/t.voz"));
            EXPECT_EQ(r.status, 0) << r.err;
            fs::remove(out + "/t.voz");
        }
    };

    // The address sanitizer's runtime insists on coming first among the loaded libraries,
    // which a preloaded shim breaks; the order does not matter for the one call it wraps.
    std::string withRenameFault(int call, const char* fault)
    {
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        return "env ASAN_OPTIONS="
            + quote(std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0")
            + " LD_PRELOAD=" + quote(RENAME_FAULT_LIBRARY)
            + " SLICEWRIGHT_RENAME_FAULT=" + std::to_string(call) + ":" + fault + " ";
    }

    // Runs an export and sends it a signal after the delay. The shell waits for it, so that
    // the program is gone (not a zombie still counted as running) when the next one starts.
    void signalledAfter(const std::string& signal, double seconds, const std::string& arguments)
    {
        char delay[32];
        std::snprintf(delay, sizeof delay, "%.4f", seconds);
        test::runCommand("{ " + quote(SLICEWRIGHT_EXE) + " " + arguments
            + " >/dev/null 2>&1 & p=$!; sleep " + delay + "; kill -s " + signal + " $p; wait $p; } "
            + "2>/dev/null");
    }

    test::CliResult runWithPrefix(const std::string& prefix, const std::string& arguments)
    {
        test::ScratchDir dir;
        test::CliResult r;
        r.out = test::runCommand(
            prefix + quote(SLICEWRIGHT_EXE) + " " + arguments + " 2>" + quote(dir.file("err")),
            &r.status);
        r.err = test::runCommand("cat " + quote(dir.file("err")));
        return r;
    }
} // namespace

// A command checks every output before it writes the first: when one of them cannot be
// written, nothing is, and one line says why.
TEST(WholeOrNothing, AFailedCommandWritesNothing)
{
    test::ScratchDir dir;
    const std::string loop = dir.file("loop.wav");
    writeDemoLoop(loop, 1);
    const std::string out = dir.file("out");
    test::SmallDisk disk(512);
    const std::string question
        = "Error saving files! Files of may be open in another program, or their read only "
          "file attributes set. Give another output name, or add --force to replace a read-only "
          "file. ";
    const struct {
        const char* name;
        std::string args;
        std::string err; // the whole line, or its start when its end is given
        bool needsDisk = false;
        std::string errEnd = {};
    } cases[] = {
        { "8192 points, wave files first, then outputs that need notes",
            "export " + quote(loop)
                + " --bars 300 --grid 32nds --segments out/s.wav --bank "
                  "out/b.dls --midi out/m.mid",
            "WARNING! -  Samples exceed available notes\n" },
        { "a grid step below one frame",
            "export " + quote(loop) + " --bars 32767 --grid 32nds --segments out/s.wav",
            std::string(kGridTooFineMessage) + "\n" },
        { "the last output's folder is missing",
            "export " + quote(loop)
                + " --sample out/a.wav --segments out/s.wav --midi out/no/m.mid",
            "Error saving midi file; May be insufficent disk space or file of same name may be "
            "open Cannot create out/no/m.mid: No such file or directory\n" },
        { "the instrument's folder name is taken by a file",
            "export " + quote(loop) + " --segments out/s.wav --bank out/taken.sfz",
            "Error saving SFZ instrument; May be insufficent disk space or file may be open "
            "Cannot make the folder out/taken: File exists\n" },
        { "a render longer than any file of the program may hold",
            "render " + quote(loop) + " --tempo 1 --repeat 120 -o out/r.wav",
            "The rendering is too long for one file.\n" },
        { "a disk with room for the region but not for the segments as well",
            "export " + quote(loop) + " --region " + quote(disk.file("r.wav")) + " --segments "
                + quote(disk.file("s.wav")),
            question + "Cannot write " + disk.file("s"), true, ".wav: No space left on device\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsDisk && !disk.mounted()) {
            std::cerr << "no small disk could be mounted; skipped: " << c.name << "\n";
            continue;
        }
        fs::remove_all(out);
        fs::create_directory(out);
        test::writeBytes(out + "/taken", { 't' });
        const auto r = runWithPrefix("cd " + quote(dir.path()) + " && ", c.args);
        EXPECT_EQ(r.status, 1);
        if (c.errEnd.empty()) {
            EXPECT_EQ(r.err, c.err);
        } else {
            EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
            EXPECT_TRUE(r.err.ends_with(c.errEnd)) << r.err;
        }
        EXPECT_EQ(lineCount(r.err), 1);
        EXPECT_EQ(snapshot(out), (Snapshot { { "taken", { 't' } } }));
        if (disk.mounted()) {
            EXPECT_TRUE(fs::is_empty(disk.path()));
        }
    }
}

// An I/O error at any rename of a save leaves the earlier set as it was and nothing else; a
// kill there leaves, once the next save into the folder has tidied it, one whole set: the
// earlier one or the new one.
TEST(WholeOrNothing, AFaultAtAnyRenameLeavesOneWholeSet)
{
    SetBench b;
    for (const SetKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const Snapshot second = b.reference(kind, kind.second);
        const Snapshot first = b.reference(kind, kind.first);
        ASSERT_NE(first, second);
        for (const char* fault : { "eio", "kill" }) {
            bool ranThrough = false;
            for (int call = 1; call < 400 && !ranThrough; ++call) {
                SCOPED_TRACE(std::string(fault) + " at rename " + std::to_string(call));
                b.reference(kind, kind.first);
                const auto r
                    = runWithPrefix(withRenameFault(call, fault), b.exportLine(kind, kind.second));
                if (r.status == 0) {
                    // The save has fewer renames than this: every case before it was met.
                    ranThrough = true;
                    EXPECT_EQ(snapshot(b.out), second);
                    break;
                }
                if (std::string(fault) == "eio") {
                    EXPECT_EQ(r.status, 1);
                    EXPECT_NE(r.err.find("Input/output error"), std::string::npos) << r.err;
                    EXPECT_EQ(lineCount(r.err), 1) << r.err;
                    EXPECT_TRUE(leftovers(b.out).empty());
                    EXPECT_EQ(snapshot(b.out), first) << describe(snapshot(b.out));
                } else {
                    EXPECT_EQ(r.status, 128 + 9) << r.err;
                    b.tidy();
                    EXPECT_TRUE(leftovers(b.out).empty());
                    const Snapshot seen = snapshot(b.out);
                    EXPECT_TRUE(seen == first || seen == second) << describe(seen);
                }
            }
            EXPECT_TRUE(ranThrough);
        }
    }
}

// Kills at random moments of a save, 50 in all: after the next save into the folder, a
// reader finds one whole set and nothing else.
TEST(WholeOrNothing, KilledAtRandomMomentsLeavesOneWholeSet)
{
    SetBench b;
    std::mt19937 random(34);
    for (const SetKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const Snapshot versions[]
            = { b.reference(kind, kind.first), b.reference(kind, kind.second) };
        const auto start = std::chrono::steady_clock::now();
        b.reference(kind, kind.first);
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::uniform_real_distribution<double> moment(0.0, seconds * 1.2);
        for (int run = 0; run < 17; ++run) {
            const std::string version = run % 2 ? kind.first : kind.second;
            const double delay = moment(random);
            SCOPED_TRACE("killed after " + std::to_string(delay) + " s");
            signalledAfter("KILL", delay, b.exportLine(kind, version));
            b.tidy();
            EXPECT_TRUE(leftovers(b.out).empty());
            const Snapshot seen = snapshot(b.out);
            EXPECT_TRUE(seen == versions[0] || seen == versions[1]) << describe(seen);
        }
    }
}

// SIGTERM, SIGINT and SIGHUP at random moments of a save leave nothing behind on their own,
// and one whole set.
TEST(WholeOrNothing, TerminationSignalsLeaveNothingBehind)
{
    SetBench b;
    std::mt19937 random(3);
    for (const SetKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const Snapshot versions[]
            = { b.reference(kind, kind.first), b.reference(kind, kind.second) };
        const auto start = std::chrono::steady_clock::now();
        b.reference(kind, kind.first);
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::uniform_real_distribution<double> moment(0.0, seconds * 1.2);
        int run = 0;
        for (const char* signal : { "TERM", "INT", "HUP" }) {
            for (int i = 0; i < 5; ++i, ++run) {
                const double delay = moment(random);
                SCOPED_TRACE(
                    std::string("SIG") + signal + " after " + std::to_string(delay) + " s");
                signalledAfter(
                    signal, delay, b.exportLine(kind, run % 2 ? kind.first : kind.second));
                EXPECT_EQ(leftovers(b.out), std::vector<std::string>());
                const Snapshot seen = snapshot(b.out);
                EXPECT_TRUE(seen == versions[0] || seen == versions[1]) << describe(seen);
            }
        }
    }
}

// Two saves of the same set at once: one wins whole, and the other one fails saying why.
TEST(WholeOrNothing, TwoSavesOfOneSetAtOnce)
{
    SetBench b;
    for (const SetKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const Snapshot versions[]
            = { b.reference(kind, kind.first), b.reference(kind, kind.second) };
        for (int run = 0; run < 5; ++run) {
            test::ScratchDir logs;
            const std::string exe = quote(SLICEWRIGHT_EXE);
            const auto one = [&](const std::string& version, const std::string& log) {
                return exe + " " + b.exportLine(kind, version) + " >/dev/null 2>"
                    + quote(logs.file(log)) + "; echo $? >" + quote(logs.file(log + ".status"));
            };
            std::string both = "(";
            both += one(kind.first, "a");
            both += ") & (";
            both += one(kind.second, "b");
            both += ") & wait";
            test::runCommand(both);
            int succeeded = 0;
            for (const char* log : { "a", "b" }) {
                const std::string status
                    = test::runCommand("cat " + quote(logs.file(std::string(log) + ".status")));
                const std::string err = test::runCommand("cat " + quote(logs.file(log)));
                if (status == "0\n") {
                    ++succeeded;
                    continue;
                }
                EXPECT_EQ(status, "1\n");
                EXPECT_NE(err.find("another save to the same name is under way"), std::string::npos)
                    << err;
                EXPECT_EQ(lineCount(err), 1) << err;
            }
            EXPECT_GE(succeeded, 1);
            EXPECT_TRUE(leftovers(b.out).empty());
            const Snapshot seen = snapshot(b.out);
            EXPECT_TRUE(seen == versions[0] || seen == versions[1]) << describe(seen);
        }
    }
}

// The journal a killed save leaves is outside input to the next run: one that is not whole,
// or that names anything but the program's own temporary files going over names in its
// folder, is left alone and moves nothing; the journal as written completes the set.
TEST(WholeOrNothing, AJournalNamingOtherFilesIsLeftAlone)
{
    SetBench b;
    const SetKind& segments = kKinds[0];
    const Snapshot second = b.reference(segments, segments.second);
    const Snapshot first = b.reference(segments, segments.first);
    const auto split = [](const std::string& image) {
        std::vector<std::string> fields;
        std::size_t at = 0;
        for (std::size_t end; (end = image.find('\0', at)) != std::string::npos; at = end + 1)
            fields.push_back(image.substr(at, end - at));
        return fields;
    };
    const auto join = [](const std::vector<std::string>& fields) {
        std::string image;
        for (const std::string& f : fields)
            image += f + '\0';
        return image;
    };
    // Each edit finds the record of loop02.wav in the fields.
    const struct {
        const char* name;
        std::function<std::string(std::vector<std::string>, std::size_t)> edit;
        bool completes;
    } cases[] = {
        { "as written", [&](std::vector<std::string> f, std::size_t) { return join(f); }, true },
        { "a target outside the folder",
            [&](std::vector<std::string> f, std::size_t i) {
                f[i] = "../outside.wav";
                return join(f);
            },
            false },
        { "a user's file as the source",
            [&](std::vector<std::string> f, std::size_t i) {
                f[i - 1] = "loop05.wav";
                return join(f);
            },
            false },
        { "cut short",
            [&](std::vector<std::string> f, std::size_t) {
                const std::string image = join(f);
                return image.substr(0, image.size() - 7);
            },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b.reference(segments, segments.first);
        // The journal is the first rename, the first file the second: killed before the third.
        const auto r
            = runWithPrefix(withRenameFault(3, "kill"), b.exportLine(segments, segments.second));
        ASSERT_EQ(r.status, 128 + 9);
        std::string journal;
        for (const auto& e : fs::directory_iterator(b.out)) {
            if (e.path().filename().string().starts_with(".slicewright-commit-"))
                journal = e.path().string();
        }
        ASSERT_FALSE(journal.empty());
        const test::Bytes bytes = test::readBytes(journal);
        const std::vector<std::string> fields = split(std::string(bytes.begin(), bytes.end()));
        const auto at = std::find(fields.begin(), fields.end(), "loop02.wav");
        ASSERT_NE(at, fields.end());
        const std::string edited = c.edit(fields, static_cast<std::size_t>(at - fields.begin()));
        test::writeBytes(journal, test::Bytes(edited.begin(), edited.end()));
        b.tidy();
        EXPECT_FALSE(fs::exists(b.dir.file("outside.wav")));
        if (c.completes) {
            EXPECT_TRUE(leftovers(b.out).empty());
            EXPECT_EQ(snapshot(b.out), second);
        } else {
            EXPECT_TRUE(fs::exists(journal)) << "left for the user to judge";
            const Snapshot seen = snapshot(b.out, fs::path(journal).filename().string());
            ASSERT_TRUE(seen.count("loop05.wav"));
            EXPECT_EQ(seen.at("loop05.wav"), first.at("loop05.wav"));
            EXPECT_EQ(seen.at("loop01.wav"), second.at("loop01.wav")) << "renamed before the kill";
        }
    }
}

} // namespace sw
