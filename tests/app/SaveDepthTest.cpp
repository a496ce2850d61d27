// The "Bit depth" choice of the window's save dialogs for a loop converted from a 24-bit or
// float file: every save of samples writes the source's own frames when it is chosen, the
// choice is kept for the session, it closes with its reason when the source can no longer
// give its frames, and the bank types that hold 16-bit samples say so and get 16 bits.
#include "WindowFixture.h"
#include "app/KeymapSettingsDialog.h"
#include "app/SaveCommands.h"
#include "document/Tempo.h"
#include "support/TarReader.h"
#include "support/TextHelpers.h"
#include "view/widgets/WaveBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace sw {

namespace {
    constexpr const char* kEdited
        = "The audio was edited since it was opened; only 16-bit output is possible";

    std::uint32_t le32(const test::Bytes& b, std::size_t at)
    {
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
    }

    // The chunks of a RIFF form or list whose data spans [begin, end): id and data offset.
    std::vector<std::pair<std::string, std::size_t>> chunks(
        const test::Bytes& b, std::size_t begin, std::size_t end)
    {
        std::vector<std::pair<std::string, std::size_t>> out;
        for (std::size_t at = begin; at + 8 <= end;) {
            const std::uint32_t size = le32(b, at + 4);
            out.emplace_back(std::string(b.begin() + long(at), b.begin() + long(at) + 4), at + 8);
            at += 8 + size + (size & 1);
        }
        return out;
    }

    // A WAV file as this program writes it: the bits of its 'fmt ' record and its data.
    struct WaveData {
        int bits = 0;
        test::Bytes data;
    };

    WaveData waveData(const test::Bytes& b)
    {
        WaveData w;
        if (b.size() < 12 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
            return w;
        for (const auto& [id, at] : chunks(b, 12, b.size())) {
            if (id == "fmt ")
                w.bits = b[at + 14] | b[at + 15] << 8;
            else if (id == "data")
                w.data.assign(b.begin() + long(at), b.begin() + long(at + le32(b, at - 4)));
        }
        return w;
    }

    WaveData waveData(const std::string& path)
    {
        return waveData(test::readBytes(path));
    }

    // The ids of the chunks in a SoundFont's sample data list.
    std::vector<std::string> sampleChunks(const std::string& path)
    {
        const test::Bytes b = test::readBytes(path);
        std::vector<std::string> ids;
        for (const auto& [id, at] : chunks(b, 12, b.size())) {
            if (id == "LIST" && std::memcmp(b.data() + at, "sdta", 4) == 0) {
                for (const auto& inner : chunks(b, at + 4, at + le32(b, at - 4)))
                    ids.push_back(inner.first);
            }
        }
        return ids;
    }

    // The wave files of a folder whose names start with prefix, in name order.
    std::vector<std::string> waveFiles(const std::string& folder, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& name : test::filesIn(folder)) {
            if (name.starts_with(prefix) && name.ends_with(".wav"))
                out.push_back(folder + "/" + name);
        }
        return out;
    }

    class SaveDepthTest : public WindowFixture {
    protected:
        // The 16-bit copy of a 24-bit loop of two seconds (one bar at 120 BPM), and the
        // source's sample data.
        SampleDocument& openDeep(const char* name = "loop24.wav")
        {
            source = write24(name, 88200);
            sourceData = waveData(source).data;
            open(source); // the question's answer is Yes
            SampleDocument& doc = window().document();
            EXPECT_TRUE(doc.documentPresent);
            EXPECT_TRUE(doc.source.has_value());
            return doc;
        }

        // Runs a command whose dialogs have been answered, to its end.
        void run(const char* action)
        {
            trigger(action);
            EXPECT_TRUE(QTest::qWaitFor(
                [this] { return !window().saveCommands().running() && !window().document().busy; },
                30000));
            EXPECT_TRUE(window().menuBar()->isEnabled()) << "busy state left";
        }

        void answerKeymapWithoutSmoothing()
        {
            QTimer::singleShot(50, [] {
                auto* dialog
                    = qobject_cast<KeymapSettingsDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr) << "the Keymap settings are showing";
                if (auto* smooth = dialog->findChild<QCheckBox*>("smoothEndsCheck");
                    smooth->isChecked())
                    smooth->click();
                dialog->findChild<QPushButton*>("okButton")->click();
            });
        }

        void answer(const std::string& path, int filterIndex = -1)
        {
            files.answers.push_back(QString::fromStdString(path));
            if (filterIndex >= 0)
                files.filterAnswers.push_back(filterIndex);
        }

        std::string source;
        test::Bytes sourceData;
    };

    // The bank dialog's types, in its order.
    enum BankType { Dls, Giga, Pinnacle, SoundFont, Sfz, Hydrogen };
} // namespace

// Once chosen, "as the source (24-bit)" stays chosen in every later dialog, and each command
// writes 24-bit samples: the whole sample, the region and the sliced sample are the source's
// data byte for byte, the unsmoothed segments joined are its frames, the SoundFont carries an
// sm24 chunk.
TEST_F(SaveDepthTest, EverySaveOfSamplesWritesTheSourcesFramesWhenChosen)
{
    SampleDocument& doc = openDeep();
    doc.bars = 1;
    UpdateTempo(doc);
    doc.selection = { 8000, 20000, 1, false };
    doc.notify(DocumentChange::Selection);
    files.depthAnswers.push_back(true); // the first dialog; the others open as it was left
    const auto twentyFour
        = [](const std::string& path) { EXPECT_EQ(waveData(path).bits, 24) << path; };
    const struct {
        const char* action;
        std::string answer;
        int filter; // -1: the dialog's own
        bool keymap;
        std::function<void()> check;
    } cases[] = {
        { "file-save-as", "all.wav", -1, false,
            [&] { EXPECT_EQ(waveData(dir.file("all.wav")).data, sourceData); } },
        { "file-save-region", "region.wav", -1, false,
            [&] { EXPECT_EQ(waveData(dir.file("region.wav")).data, sourceData); } },
        { "file-save-sliced", "sliced.wav", -1, false,
            [&] { EXPECT_EQ(waveData(dir.file("sliced.wav")).data, sourceData); } },
        { "file-save-selected-segment", "selected.wav", -1, false,
            [&] {
                const WaveData w = waveData(dir.file("selected.wav"));
                EXPECT_EQ(w.bits, 24);
                EXPECT_EQ(
                    w.data, test::Bytes(sourceData.begin() + 12000, sourceData.begin() + 30000));
            } },
        { "segment-save", "pointed.wav", -1, false, [&] { twentyFour(dir.file("pointed.wav")); } },
        { "file-save-segments", "seg.wav", -1, true,
            [&] {
                const auto segments = waveFiles(dir.path(), "seg");
                ASSERT_FALSE(segments.empty());
                test::Bytes joined;
                for (const std::string& s : segments) {
                    const WaveData w = waveData(s);
                    EXPECT_EQ(w.bits, 24) << s;
                    joined.insert(joined.end(), w.data.begin(), w.data.end());
                }
                ASSERT_LE(joined.size(), sourceData.size());
                EXPECT_TRUE(std::equal(joined.begin(), joined.end(), sourceData.begin()));
            } },
        { "file-export-at-tempo", "tempo.wav", -1, false,
            [&] { twentyFour(dir.file("tempo.wav")); } },
        { "file-save-bank", "kit.sfz", Sfz, true,
            [&] {
                const auto samples = waveFiles(dir.file("kit"), "kit");
                ASSERT_FALSE(samples.empty());
                for (const std::string& s : samples)
                    twentyFour(s);
            } },
        { "file-save-bank", "kit.sf2", SoundFont, true,
            [&] {
                EXPECT_EQ(sampleChunks(dir.file("kit.sf2")),
                    (std::vector<std::string> { "smpl", "sm24" }));
            } },
        { "file-save-bank", "drums.h2drumkit", Hydrogen, true,
            [&] {
                int samples = 0;
                for (const test::TarMember& m :
                    test::readTarGz(test::readBytes(dir.file("drums.h2drumkit")))) {
                    if (m.name.ends_with(".wav")) {
                        EXPECT_EQ(waveData(m.data).bits, 24) << m.name;
                        ++samples;
                    }
                }
                EXPECT_GT(samples, 0);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        if (c.keymap)
            answerKeymapWithoutSmoothing();
        answer(dir.file(c.answer.c_str()), c.filter);
        if (std::string(c.action) == "segment-save")
            emit window().waveBox()->customContextMenuRequested(QPoint(5, 5));
        const std::size_t asked = files.requests.size();
        run(c.action);
        ASSERT_EQ(files.requests.size(), asked + 1);
        const auto& offer = files.requests.back().depth;
        ASSERT_TRUE(offer.has_value());
        EXPECT_EQ(offer->sourceText, "as the source (24-bit)");
        EXPECT_EQ(offer->unavailable, "");
        EXPECT_EQ(offer->sourceChosen, asked > 0) << "kept from the first dialog";
        EXPECT_TRUE(prompt.entries().size() <= 1) << prompt.last().text; // the open's question
        c.check();
    }

    // Save keeps the depth the file was saved at as long as the audio is unedited...
    doc.modified = true;
    run("file-save");
    EXPECT_EQ(waveData(dir.file("all.wav")).data, sourceData);
    // ...and saves the edited audio as what it is.
    run("process-invert");
    settle();
    ASSERT_TRUE(doc.audioEdited);
    doc.modified = true;
    run("file-save");
    EXPECT_EQ(waveData(dir.file("all.wav")).bits, 16);
}

// 16-bit, chosen for a 24-bit loop, writes what the program always wrote: the copy's own
// samples. A 16-bit loop offers no choice at all.
TEST_F(SaveDepthTest, SixteenBitsAreTheCopysSamplesAndSixteenBitLoopsOfferNoChoice)
{
    SampleDocument& doc = openDeep();
    files.depthAnswers.push_back(false);
    answer(dir.file("region.wav"));
    run("file-save-region");
    const WaveData w = waveData(dir.file("region.wav"));
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.data, test::Bytes(doc.buffer.data(), doc.buffer.data() + doc.dataLength()));

    trigger("file-close");
    open(writeWav("plain.wav", 2, 8000));
    answer(dir.file("plain-region.wav"));
    run("file-save-region");
    answerKeymapWithoutSmoothing();
    answer(dir.file("plain.sf2"));
    run("file-save-bank");
    ASSERT_GE(files.requests.size(), 3u);
    EXPECT_FALSE(files.requests[1].depth.has_value());
    EXPECT_FALSE(files.requests[2].depth.has_value());
    EXPECT_EQ(sampleChunks(dir.file("plain.sf2")), (std::vector<std::string> { "smpl" }));
}

// Edited audio, a source changed on disk or one that is gone: the choice shows its reason and
// the file is written at 16 bits, without an error; the choice made stays for later loops.
TEST_F(SaveDepthTest, TheChoiceClosesWithItsReasonWhenTheSourceCannotGiveItsFrames)
{
    const struct {
        const char* label;
        std::function<void(const std::string& path)> spoil;
        std::function<std::string(const std::string& path)> reason;
    } cases[] = {
        { "edited",
            [this](const std::string&) {
                trigger("process-invert");
                settle();
            },
            [](const std::string&) { return std::string(kEdited); } },
        { "changed",
            [](const std::string& path) {
                std::filesystem::resize_file(path, std::filesystem::file_size(path) + 6);
            },
            [](const std::string& path) {
                return path + " changed since it was opened; only 16-bit output is possible";
            } },
        { "gone", [](const std::string& path) { std::filesystem::remove(path); },
            [](const std::string& path) {
                return path + " is no longer there; only 16-bit output is possible";
            } },
    };
    files.depthAnswers.push_back(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SampleDocument& doc = openDeep((std::string(c.label) + ".wav").c_str());
        const std::string before = dir.file((std::string(c.label) + "-before.wav").c_str());
        answer(before);
        run("file-save-region");
        EXPECT_EQ(waveData(before).bits, 24);
        c.spoil(source);
        const std::string out = dir.file((std::string(c.label) + "-region.wav").c_str());
        prompt.clear();
        answer(out);
        run("file-save-region");
        const auto& offer = files.requests.back().depth;
        ASSERT_TRUE(offer.has_value());
        EXPECT_EQ(offer->unavailable.toStdString(), c.reason(source));
        EXPECT_TRUE(offer->sourceChosen) << "the choice stays as it was made";
        EXPECT_TRUE(prompt.empty()) << prompt.last().text;
        const WaveData w = waveData(out);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.data, test::Bytes(doc.buffer.data(), doc.buffer.data() + doc.dataLength()));
        doc.modified = false;
        trigger("file-close");
    }
}

// DLS, GigaSampler and Pinnacle banks say that they hold 16-bit samples; a Pinnacle bank's
// segment files are 16-bit even right after a save at 24 bits. A float loop's SoundFont stays
// at 16 bits too, whose lower bytes hold 24 bits at most.
TEST_F(SaveDepthTest, BankTypesThatHoldSixteenBitsSaySoAndGetThem)
{
    openDeep();
    files.depthAnswers.push_back(true);
    answer(dir.file("first.wav"));
    run("file-save-region");
    ASSERT_EQ(waveData(dir.file("first.wav")).bits, 24);

    answerKeymapWithoutSmoothing();
    answer(dir.file("bank.pbf"), Pinnacle);
    run("file-save-bank");
    const auto& offer = files.requests.back().depth;
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->typeLimits,
        QStringList({ "DLS level 1 banks hold 16-bit samples only",
            "GigaSampler banks hold 16-bit samples only", "Pinnacle banks hold 16-bit samples only",
            "", "", "" }));
    EXPECT_TRUE(prompt.entries().size() <= 1) << prompt.last().text;
    const auto segments = waveFiles(dir.path(), "bank");
    ASSERT_FALSE(segments.empty());
    for (const std::string& s : segments)
        EXPECT_EQ(waveData(s).bits, 16) << s;

    // A float loop.
    window().document().modified = false;
    trigger("file-close");
    test::Bytes floats;
    for (std::uint32_t i = 0; i < 2 * 44100; ++i) {
        const float v = static_cast<float>(std::sin(i * 0.01) * 0.5);
        floats.insert(floats.end(), reinterpret_cast<const std::uint8_t*>(&v),
            reinterpret_cast<const std::uint8_t*>(&v) + 4);
    }
    const std::string floatLoop = dir.file("float.wav");
    test::writeBytes(floatLoop,
        test::buildWav({ .channels = 2, .bits = 32, .formatTag = 3, .rawData = floats }));
    open(floatLoop);
    answerKeymapWithoutSmoothing();
    answer(dir.file("float.sf2"), SoundFont);
    run("file-save-bank");
    const auto& floatOffer = files.requests.back().depth;
    ASSERT_TRUE(floatOffer.has_value());
    EXPECT_EQ(floatOffer->sourceText, "as the source (32-bit float)");
    EXPECT_EQ(
        floatOffer->typeLimits[SoundFont], "SoundFont 2 banks hold 16-bit and 24-bit samples only");
    EXPECT_EQ(floatOffer->typeLimits[Sfz], "");
    EXPECT_EQ(sampleChunks(dir.file("float.sf2")), (std::vector<std::string> { "smpl" }));
}

// The dialog itself: "Bit depth" under the file type, closed with its reason while a type that
// holds 16-bit samples is chosen, the user's choice back when another type is, and the choice
// accepted is where the next dialog opens.
TEST(DialogFileChooser, TheBitDepthFollowsTheFileType)
{
    test::ScratchDir dir;
    const QStringList filters { "DLS (*.dls)", "SFZ instrument (*.sfz)" };
    FileChooser::DepthOffer offer;
    offer.sourceText = "as the source (24-bit)";
    offer.typeLimits = { "DLS level 1 banks hold 16-bit samples only", "" };
    struct Seen {
        bool enabled;
        int index;
        QString toolTip;
    };
    std::vector<Seen> seen;
    QStringList items;
    int round = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QFileDialog* dialog = visibleFileDialog();
        if (!dialog)
            return;
        poll.stop();
        auto* box = dialog->findChild<QComboBox*>("bitDepthBox");
        ASSERT_NE(box, nullptr);
        const auto look = [&] {
            seen.push_back({ box->isEnabled(), box->currentIndex(), box->toolTip() });
        };
        const auto chooseType = [&](int type) {
            dialog->selectNameFilter(filters[type]);
            emit dialog->filterSelected(filters[type]); // as a choice in the type box does
        };
        look();
        if (round++ == 0) {
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            box->setCurrentIndex(1);
            chooseType(0);
            look();
            chooseType(1);
            look();
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            QMetaObject::invokeMethod(dialog, "reject");
        }
    });
    DialogFileChooser chooser;
    const FileChooser::SaveRequest request { "Save Sound Bank As",
        QString::fromStdString(dir.path()), filters, 1, "sfz", "kit", offer };
    poll.start();
    const FileChooser::SaveChoice choice = chooser.saveSamples(nullptr, request);
    EXPECT_EQ(items, QStringList({ "16-bit", "as the source (24-bit)" }));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].enabled);
    EXPECT_EQ(seen[0].index, 0) << "a session starts at 16-bit";
    EXPECT_FALSE(seen[1].enabled);
    EXPECT_EQ(seen[1].index, 0);
    EXPECT_EQ(seen[1].toolTip, "DLS level 1 banks hold 16-bit samples only");
    EXPECT_TRUE(seen[2].enabled);
    EXPECT_EQ(seen[2].index, 1) << "the user's choice again";
    EXPECT_TRUE(choice.sourceDepth);
    EXPECT_EQ(choice.path.toStdString(), dir.file("kit.sfz"));

    poll.start();
    EXPECT_TRUE(chooser.saveSamples(nullptr, request).path.isEmpty());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3].index, 1) << "the next dialog opens as the last was left";
}

} // namespace sw
