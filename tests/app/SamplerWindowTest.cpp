// The profile manager and the Sample Transfer dialog driven as a user does, against the fake
// sampler on JACK MIDI (the test script starts a dummy JACK server; without one they skip).
#include "WindowFixture.h"
#include "app/KeymapSettingsDialog.h"
#include "app/ProfileManagerDialog.h"
#include "app/ProfileNameDialog.h"
#include "app/SampleTransferDialog.h"
#include "app/SamplerCommands.h"
#include "app/SaveCommands.h"
#include "document/Tempo.h"
#include "sampler/JackMidiBackend.h"
#include "sampler/JackPeer.h"
#include "sampler/MidiBackend.h"
#include "sampler/MidiOutput.h"
#include "sampler/SamplerTransfer.h"
#include "sampler/SdsDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>

#include <unistd.h>

namespace sw {

using test::FakeSampler;
using test::JackPeer;

namespace {
    // The window lists a port under this prefix, while a peer reports its bare name. The lookups
    // below compare whole names, so the prefix has to be added first.
    std::string jackName(const std::string& port)
    {
        return std::string("JACK: ") + port;
    }

    // Gives -1 for a name that is not listed, which choose() then refuses as an index.
    int indexOf(const std::vector<std::string>& names, const std::string& name)
    {
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : int(it - names.begin());
    }

    // Qt emits activated() for a choice made by the user but not for setCurrentIndex(), so the
    // signal is sent by hand to reach code that listens for it. The assertions leave this helper,
    // not the test that called it.
    void choose(QComboBox* box, int index)
    {
        ASSERT_NE(box, nullptr);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
} // namespace

// Joins the real window to fake samplers over JACK. A test creates its peers, stores a profile for
// them through the manager, opens the transfer dialog and then compares what the peer recorded
// with the words of the document. Waiting goes through qWaitFor(), which keeps the window's events
// running, since the answers of the sampler are taken there.
class SamplerWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown() still runs, which is why that
        // checks mainWindow before it uses the window.
        WindowFixture::SetUp();
        if (!JackMidiBackend::serverRunning())
            GTEST_SKIP() << "no JACK server";
    }

    void TearDown() override
    {
        // Nothing may still be on its way when the window and the peers go.
        if (mainWindow) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !sampler().sds().busy(); }, 30000));
        }
    }

    SamplerCommands& sampler() { return window().sampler(); }
    ProfileManagerDialog& manager() { return sampler().profileManager(); }
    SampleTransferDialog& transfer() { return sampler().transferDialog(); }

    std::unique_ptr<JackPeer> peer(FakeSampler::Script script = {}, const std::string& tag = "")
    {
        // The process id keeps two test runs on one JACK server apart, and the counter does the
        // same for peers within one run. A failed creation is noted with EXPECT because an ASSERT
        // cannot be used in a function that returns a value, so the tests assert the pointer
        // themselves.
        static int n = 0;
        auto p = JackPeer::create(
            "win-fake-" + tag + std::to_string(::getpid()) + "-" + std::to_string(++n), script);
        EXPECT_TRUE(p);
        return p;
    }

    // A fast window: no pause between samples, no cable speed.
    void quick()
    {
        sampler().sds().setSamplePause(std::chrono::milliseconds(10));
        sampler().midiOutput().setBytesPerSecond(0);
    }

    template <typename T> T* in(QWidget& dialog, const char* name)
    {
        T* w = dialog.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QPushButton* button(QWidget& dialog, const char* name) { return in<QPushButton>(dialog, name); }

    // Stores a profile for the peer through the manager, which stays open.
    void storeProfile(const JackPeer& p, const QString& name, int channel = 1, int offset = 0,
        bool openLoop = false)
    {
        // The manager may still be open from an earlier call, in which case it is used again. Each
        // setting is put into its control before Store is pressed, because the record is made from
        // the controls.
        ProfileManagerDialog& m = manager();
        if (!m.isVisible())
            trigger("sampler-profiles");
        ASSERT_TRUE(m.isVisible());
        // The directions cross: what the peer sends out is an input for the window, and the other
        // way round.
        choose(in<QComboBox>(m, "midiInputCombo"),
            indexOf(sampler().midi().inputNames(), jackName(p.outputPort())));
        choose(in<QComboBox>(m, "midiOutputCombo"),
            indexOf(sampler().midi().outputNames(), jackName(p.inputPort())));
        in<QSpinBox>(m, "channelSpin")->setValue(channel);
        in<QSpinBox>(m, "offsetSpin")->setValue(offset);
        in<QCheckBox>(m, "openLoopCheck")->setChecked(openLoop);
        // The answer has to be in place before the click, since it is the Store button that brings
        // up the name dialog.
        answer("ProfileNameDialog", "okButton",
            [name](QDialog& d) { d.findChild<QLineEdit*>("nameEdit")->setText(name); });
        button(m, "storeButton")->click();
    }

    void closeManager()
    {
        // Closing with OK matters to the tests: after it the configuration holds the channel and
        // the index of the profile that was chosen.
        button(manager(), "okButton")->click();
        ASSERT_FALSE(manager().isVisible());
    }

    SamplerProfile::Record storedRecord(const char* name)
    {
        // Reads the raw bytes behind the dialogs, so a test can check the stored layout itself. A
        // missing record or one of another size fails the test and comes back as zeros rather than
        // being copied in part.
        const auto bytes = store.readBytes("Samplers", name);
        SamplerProfile::Record r {};
        EXPECT_TRUE(bytes && bytes->size() == r.size()) << name;
        if (bytes && bytes->size() == r.size())
            std::copy(bytes->begin(), bytes->end(), r.begin());
        return r;
    }

    // A mono document of known words with points at the given word positions.
    std::vector<std::int16_t> openMono(std::uint32_t words, std::vector<std::uint32_t> points)
    {
        const std::string path = dir.file("loop.wav");
        const auto samples = test::testSignal(words, 1, 5);
        test::writeBytes(
            path, test::buildWav({ .channels = 1, .rate = 32000, .samples = samples }));
        open(path);
        SampleDocument& doc = window().document();
        // Drops whatever points the opened file came with, so the segments are exactly those the
        // test asks for.
        doc.points.setCount(0);
        // The document counts in bytes and the caller in words. With 16-bit mono samples, word
        // 1000 is byte 2000.
        for (std::uint32_t p : points)
            doc.points.append(SlicePoint { 2 * p, 1000, 1, 1, 1, 0 });
        // The boundaries are worked out before the notification, so that listeners find a table
        // that is already complete.
        doc.points.setBoundaries(doc.dataLength());
        doc.notify(DocumentChange::Points);
        // The region spans the whole document, so Send Region sends every word that is returned
        // here.
        doc.leftLocator = 0;
        doc.rightLocator = doc.dataLength();
        return samples;
    }

    void openTransfer()
    {
        // The command returns while the dialog is still showing, so a test can go on to press its
        // buttons.
        trigger("sampler-transfer");
        ASSERT_TRUE(transfer().isVisible());
    }

    // Waits for a prompt with the text; the texts of the status panel seen meanwhile are
    // collected.
    bool waitForPrompt(const std::string& text, int ms = 60000)
    {
        // Prompts stay in the list until a test clears it. A second wait for the same text
        // therefore needs prompt.clear() first, or it would end at once on the old entry. The
        // status is sampled at each poll and stored when it differs from the last one, so a text
        // that lasts for less than a poll may be missed.
        return QTest::qWaitFor(
            [&] {
                const QString status = window().statusText(1);
                if (statusSeen.empty() || statusSeen.back() != status)
                    statusSeen.push_back(status);
                for (const auto& e : prompt.entries())
                    if (e.text == text)
                        return true;
                return false;
            },
            ms);
    }
    bool statusShown(const QString& start) const
    {
        // Looks at the texts gathered by waitForPrompt(), so it has nothing to find before such a
        // wait. The start is enough, because the texts go on with details that change during a
        // send.
        return std::any_of(statusSeen.begin(), statusSeen.end(),
            [&](const QString& s) { return s.startsWith(start); });
    }
    bool prompted(const std::string& text) const
    {
        return std::any_of(prompt.entries().begin(), prompt.entries().end(),
            [&](const auto& e) { return e.text == text; });
    }

    // Status texts in the order they were seen. Tests with two sends clear it in between, so that
    // the second is not judged by texts of the first.
    std::vector<QString> statusSeen;
};

// Follows a profile from the controls to its 16 stored bytes and back, then through storing again,
// refusal, a missing device and deletion.
TEST_F(SamplerWindow, ProfilesAreStoredChosenAndDeletedAsRecords)
{
    auto p = peer();
    ASSERT_TRUE(p);
    trigger("sampler-profiles");
    ProfileManagerDialog& m = manager();
    ASSERT_TRUE(m.isVisible());
    QComboBox* profiles = in<QComboBox>(m, "profileCombo");
    // An empty list still holds one entry, the placeholder. The count is thus 1 for no profile as
    // well as for one, and the Delete button tells the two apart.
    EXPECT_EQ(profiles->count(), 1);
    EXPECT_EQ(profiles->currentText(), "No Presets Stored");
    EXPECT_FALSE(button(m, "deleteButton")->isEnabled());
    EXPECT_EQ(in<QComboBox>(m, "protocolCombo")->currentText(), "Generic MIDI SDS");
    QSignalSpy help(&sampler(), &SamplerCommands::helpRequested);
    button(m, "helpButton")->click();
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toInt(), 36);

    const auto ins = sampler().midi().inputNames();
    const auto outs = sampler().midi().outputNames();
    const int in0 = indexOf(ins, jackName(p->outputPort()));
    const int out0 = indexOf(outs, jackName(p->inputPort()));
    ASSERT_GE(in0, 0);
    ASSERT_GE(out0, 0);

    storeProfile(*p, "Fake", 3, -5, true);
    // The first two bytes are the port indexes, byte 5 is the channel and byte 6 the open loop
    // tick. The last four hold the offset, lowest byte first in two's complement: -5 is FB FF FF
    // FF, and 1024 in the second record is 00 04 00 00.
    const SamplerProfile::Record fake { std::uint8_t(in0), std::uint8_t(out0), 0xFF, 0xFF, 0x01,
        0x03, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFB, 0xFF, 0xFF, 0xFF };
    EXPECT_EQ(storedRecord("Fake"), fake);
    // The names are kept beside the record, whose indexes can come to mean other ports when the
    // list of ports changes.
    EXPECT_EQ(
        store.readString(SamplerProfileStore::kInputPortsGroup, "Fake"), jackName(p->outputPort()));
    EXPECT_EQ(
        store.readString(SamplerProfileStore::kOutputPortsGroup, "Fake"), jackName(p->inputPort()));
    EXPECT_TRUE(button(m, "deleteButton")->isEnabled());

    // A second profile, then the first stored again under another case: it keeps its place.
    storeProfile(*p, "Second", 16, 1024, false);
    EXPECT_EQ(profiles->count(), 2);
    const SamplerProfile::Record second { std::uint8_t(in0), std::uint8_t(out0), 0xFF, 0xFF, 0x01,
        0x10, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00 };
    EXPECT_EQ(storedRecord("Second"), second);
    // Choosing a profile must load its values back into the controls, which still show those of
    // "Second".
    choose(profiles, 0);
    EXPECT_EQ(in<QSpinBox>(m, "channelSpin")->value(), 3);
    EXPECT_EQ(in<QSpinBox>(m, "offsetSpin")->value(), -5);
    EXPECT_TRUE(in<QCheckBox>(m, "openLoopCheck")->isChecked());
    in<QSpinBox>(m, "offsetSpin")->setValue(7);
    answer("ProfileNameDialog", "okButton", [](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("nameEdit")->text(), "Fake"); // the chosen name
        d.findChild<QLineEdit*>("nameEdit")->setText("FAKE");
    });
    button(m, "storeButton")->click();
    EXPECT_EQ(profiles->count(), 2);
    EXPECT_EQ(profiles->currentIndex(), 0);
    // Byte 12 is the lowest byte of the offset, so 7 shows that storing as "FAKE" replaced the
    // record which "Fake" still finds.
    EXPECT_EQ(storedRecord("Fake")[12], 7);

    // A name the settings could not list again is refused.
    answer("ProfileNameDialog", "okButton", [this](QDialog& d) {
        d.findChild<QLineEdit*>("nameEdit")->setText("Akai/S1000");
        // A refused name leaves the name dialog open. The queued call closes it once the OK click
        // has been dealt with; without it the Store click below would not return.
        QTimer::singleShot(0, &d, [&d] { d.reject(); });
    });
    button(m, "storeButton")->click();
    EXPECT_EQ(prompt.last().text, ProfileNameDialog::kBadName);
    EXPECT_EQ(profiles->count(), 2);

    choose(profiles, 1);
    EXPECT_EQ(in<QSpinBox>(m, "channelSpin")->value(), 16);
    EXPECT_FALSE(in<QCheckBox>(m, "openLoopCheck")->isChecked());
    closeManager();
    EXPECT_EQ(window().configuration().midiChannel, 16);
    EXPECT_EQ(window().configuration().lastProfileIndex, 1);

    // A profile whose devices went away: the message, then index 0 shown.
    SamplerProfile::Record removed = fake;
    // Index 200 stands for a port that is not there. The record is written past the manager and
    // gets no port names, so the index is all there is to find the device by.
    removed[0] = 200;
    store.writeBytes("Samplers", "Removed", ConfigStore::Bytes(removed.begin(), removed.end()));
    // The refusal of the bad name is still in the list and would satisfy the check below.
    prompt.clear();
    trigger("sampler-profiles");
    // The profiles are listed by name, so the new one stands between the other two, at index 1.
    choose(profiles, indexOf({ "Fake", "Removed", "Second" }, "Removed"));
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(prompt.last().text, ProfileControls::kDeviceOutOfRange);
    EXPECT_EQ(in<QComboBox>(m, "midiInputCombo")->currentIndex(), 0);

    // Delete goes to the profile before; the last one leaves "No Presets Stored".
    for (int left = 2; left >= 0; --left) {
        // Three profiles are stored, so the count goes 2, 1 and then stays at 1, as the
        // placeholder takes the place of the last one.
        button(m, "deleteButton")->click();
        EXPECT_EQ(profiles->count(), std::max(left, 1));
    }
    EXPECT_EQ(profiles->currentText(), "No Presets Stored");
    EXPECT_FALSE(button(m, "deleteButton")->isEnabled());
    EXPECT_TRUE(store.names("Samplers").empty());
    // Deleting a profile also removes the port name kept for it in the other group.
    EXPECT_TRUE(store.names(SamplerProfileStore::kInputPortsGroup).empty());
    closeManager();
}

// Sends one loop twice, first as a region and then cut at its points, and checks the sample
// numbers, the period and the words that arrive.
TEST_F(SamplerWindow, RegionAndEverySegmentArriveWithTheirNumbers)
{
    auto p = peer();
    ASSERT_TRUE(p);
    const auto words = openMono(4410, { 1000, 2000, 3000 });
    quick();
    storeProfile(*p, "Fake", 1, -2);
    closeManager();
    openTransfer();
    SampleTransferDialog& t = transfer();
    EXPECT_EQ(button(t, "waitButton")->text(), "Wait For Send");
    EXPECT_FALSE(in<QComboBox>(t, "channelCombo")->isVisible());
    EXPECT_FALSE(in<QCheckBox>(t, "autoMapCheck")->isEnabled());
    EXPECT_FALSE(in<QLabel>(t, "sendDepthNote")->isVisible()) << "a 16-bit loop";
    EXPECT_FALSE(button(t, "abortButton")->isEnabled());
    EXPECT_EQ(window().statusText(1), "Inactive");
    // The offset of the profile is added to the position: 20 - 2 = 18 is the number the sampler
    // must see.
    in<QSpinBox>(t, "positionSpin")->setValue(20);

    button(t, "sendRegionButton")->click();
    // Locked while it runs, and the window answers meanwhile.
    EXPECT_TRUE(button(t, "abortButton")->isEnabled());
    for (const char* name : { "sendRegionButton", "sendAllButton", "requestButton", "waitButton",
             "okButton", "editButton", "setMappingButton" })
        EXPECT_FALSE(button(t, name)->isEnabled()) << name;
    EXPECT_FALSE(in<QComboBox>(t, "profileCombo")->isEnabled());
    ASSERT_TRUE(waitForPrompt(SamplerTransfer::kComplete));
    EXPECT_TRUE(statusShown("Sending: "));
    EXPECT_EQ(window().statusText(1), "Inactive");
    EXPECT_TRUE(button(t, "sendAllButton")->isEnabled());
    EXPECT_FALSE(button(t, "abortButton")->isEnabled());
    auto dumps = p->sampler().dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].number, 18u);
    // The period is in nanoseconds: 1,000,000,000 / 32000 = 31250.
    EXPECT_EQ(dumps[0].periodNs, 31250u);
    EXPECT_EQ(dumps[0].data, words);

    // Set mapping: the Keymap settings, here without end smoothing, so the words arrive as
    // they are.
    answer("KeymapSettingsDialog", "okButton",
        [](QDialog& d) { d.findChild<QCheckBox*>("smoothEndsCheck")->click(); });
    button(t, "setMappingButton")->click();
    ASSERT_FALSE(window().saveCommands().keymap().mapping().smoothEndPoints());

    // Every segment with the template saved after the send: the tempo question first.
    const std::string midi = dir.file("sent.mid");
    files.answers.push_back(QString::fromStdString(midi));
    // The message of the region send has to go, or the wait for the same text would end before the
    // segments are sent.
    prompt.clear();
    statusSeen.clear();
    ASSERT_TRUE(in<QCheckBox>(t, "saveTemplateCheck")->isChecked());
    button(t, "sendAllButton")->click();
    ASSERT_TRUE(waitForPrompt(SamplerTransfer::kComplete));
    EXPECT_TRUE(prompted(kNoTempoMessage));
    EXPECT_TRUE(statusShown("Sending # 4: "));
    dumps = p->sampler().dumps();
    ASSERT_EQ(dumps.size(), 5u);
    // Three points make four segments, of 1000, 1000, 1000 and 1410 words, numbered 18 to 21. The
    // dump at index 0 is the region sent before, hence the 1 + k below.
    const std::uint32_t bounds[] = { 0, 1000, 2000, 3000, 4410 };
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(dumps[1 + k].number, 18 + k);
        EXPECT_EQ(dumps[1 + k].data,
            std::vector<std::int16_t>(words.begin() + bounds[k], words.begin() + bounds[k + 1]))
            << k;
    }
    // The template is written after the send has reported its end, so the window gets time to
    // finish before the file is looked for.
    settle();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(midi)));
    button(t, "okButton")->click();
    EXPECT_FALSE(t.isVisible());
}

TEST_F(SamplerWindow, NakIsAnsweredAndCancelEndsTheSend)
{
    FakeSampler::Script naks;
    // This sampler refuses two packets once, while the other one cancels during the dump. Both are
    // connected together, so the chosen profile decides which of them is sent to.
    naks.nakOnce = { 1, 3 };
    auto p = peer(naks);
    FakeSampler::Script cancel;
    cancel.cancelAt = 2;
    auto c = peer(cancel);
    ASSERT_TRUE(p && c);
    const auto words = openMono(2000, {});
    quick();
    storeProfile(*p, "Naks");
    storeProfile(*c, "Cancels");
    closeManager();
    openTransfer();
    SampleTransferDialog& t = transfer();
    choose(in<QComboBox>(t, "profileCombo"), 0); // "Cancels", as the store lists them
    button(t, "sendRegionButton")->click();
    ASSERT_TRUE(waitForPrompt(SamplerTransfer::kAborted));
    // A cancelled dump still counts as one that was begun, so there is one and no second attempt.
    EXPECT_EQ(c->sampler().dumps().size(), 1u);
    EXPECT_TRUE(button(t, "sendRegionButton")->isEnabled());

    prompt.clear();
    statusSeen.clear();
    choose(in<QComboBox>(t, "profileCombo"), 1);
    button(t, "sendRegionButton")->click();
    ASSERT_TRUE(waitForPrompt(SamplerTransfer::kComplete));
    // The resend must have been seen, and the words compared below must still match, so a repeated
    // packet is neither lost nor stored twice.
    EXPECT_TRUE(statusShown("Resending packet "));
    const auto dumps = p->sampler().dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].data, words);
    button(t, "okButton")->click();
}

// Aborts a send that is well under way and then a wait in which nothing comes.
TEST_F(SamplerWindow, AbortEndsTheSendWithinAPacket)
{
    auto p = peer();
    ASSERT_TRUE(p);
    // A sample dump packet has 120 data bytes and a 16-bit word takes 3 of them, so 40 words fit:
    // 44100 / 40 = 1102.5, rounded up to 1103.
    openMono(44100, {}); // 1103 packets: half a minute on a cable
    // quick() is not used here: the cable speed stays in force, so that the send is still running
    // when the abort comes.
    sampler().sds().setSamplePause(std::chrono::milliseconds(10));
    storeProfile(*p, "Fake");
    closeManager();
    openTransfer();
    SampleTransferDialog& t = transfer();
    button(t, "sendRegionButton")->click();
    FakeSampler& s = p->sampler();
    // The window's thread runs meanwhile: it is the one that takes the sampler's answers.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto d = s.dumps();
            return !d.empty() && d[0].packetNumbers.size() >= 10;
        },
        30000));
    // Esc is the Abort dump button while it is enabled.
    QTest::keyClick(&t, Qt::Key_Escape);
    // Esc closes a QDialog as a rule. Here it must go to the Abort button and leave the dialog
    // open.
    EXPECT_TRUE(t.isVisible());
    EXPECT_FALSE(button(t, "abortButton")->isEnabled());
    EXPECT_EQ(window().statusText(1), "Inactive");
    const auto atAbort = s.dumps()[0].packetNumbers.size();
    ASSERT_TRUE(waitForPrompt(SamplerTransfer::kAborted, 10000));
    const auto d = s.dumps();
    ASSERT_EQ(d.size(), 1u);
    // The cancel message travels over MIDI and can arrive after the prompt, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.dumps()[0].cancelled; }, 5000));
    // One packet may already have been on its way when the abort was given, and no more than that
    // one may follow.
    EXPECT_LE(s.dumps()[0].packetNumbers.size(), atAbort + 1);
    EXPECT_TRUE(button(t, "sendRegionButton")->isEnabled());
    EXPECT_FALSE(prompted(SamplerTransfer::kComplete));

    // Waiting for a sampler that never sends: Abort gives the document back untouched.
    const std::vector<std::uint8_t> before(window().document().buffer.data(),
        window().document().buffer.data() + window().document().dataLength());
    button(t, "waitButton")->click();
    EXPECT_TRUE(button(t, "abortButton")->isEnabled());
    button(t, "abortButton")->click();
    // The wait does not end within the click itself. The buttons coming back shows that it is
    // over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(t, "requestButton")->isEnabled(); }, 10000));
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(std::vector<std::uint8_t>(window().document().buffer.data(),
                  window().document().buffer.data() + window().document().dataLength()),
        before);
    button(t, "okButton")->click();
}

TEST_F(SamplerWindow, RequestReplacesTheDocumentAndUndoBringsItBack)
{
    auto p = peer();
    ASSERT_TRUE(p);
    const auto original = openMono(3000, { 1000 });
    const std::string title = window().windowTitle().toStdString();
    quick();
    const auto received = test::testSignal(1000, 1, 9);
    // 1,000,000,000 / 22676 is 44099.49, taken as 44099 Hz. With the rounding tick left as it is,
    // the document gets 44100.
    p->sampler().setSample(received, 22676); // 44099 Hz
    storeProfile(*p, "Fake", 1, -1);
    closeManager();
    openTransfer();
    SampleTransferDialog& t = transfer();
    // Position 10 with the offset -1 of the profile asks the sampler for number 9.
    in<QSpinBox>(t, "positionSpin")->setValue(10);
    button(t, "requestButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.isVisible(); }, 60000));
    settle();
    EXPECT_EQ(p->sampler().requests(), std::vector<std::uint32_t> { 9 });
    // The same reference is read again after the undo, so the test relies on the document object
    // being refilled and not replaced. Lengths are in bytes: 1000 words are 2000 and the original
    // 3000 words are 6000.
    SampleDocument& doc = window().document();
    ASSERT_EQ(doc.dataLength(), 2000u);
    EXPECT_EQ(
        std::vector<std::int16_t>(doc.buffer.samples(), doc.buffer.samples() + 1000), received);
    EXPECT_EQ(doc.format.sampleRate, 44100u);
    EXPECT_EQ(doc.rightLocator, 2000u);
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(window().windowTitle().toStdString(), "loop.wav* - Slicewright");

    trigger("edit-undo");
    settle();
    ASSERT_EQ(doc.dataLength(), 6000u);
    EXPECT_EQ(
        std::vector<std::int16_t>(doc.buffer.samples(), doc.buffer.samples() + 3000), original);
    EXPECT_EQ(doc.format.sampleRate, 32000u);
    EXPECT_EQ(window().windowTitle().toStdString(), title);
}

TEST_F(SamplerWindow, ASampleSentWithoutADocumentBecomesUntitled)
{
    auto p = peer();
    ASSERT_TRUE(p);
    quick();
    const auto received = test::testSignal(500, 1, 4);
    p->sampler().setSample(received, 22676);
    storeProfile(*p, "Fake");
    closeManager();
    openTransfer();
    SampleTransferDialog& t = transfer();
    EXPECT_FALSE(button(t, "sendRegionButton")->isEnabled());
    EXPECT_TRUE(in<QCheckBox>(t, "roundRateCheck")->isChecked());
    // Without rounding, the rate worked out from the period is kept as it is, so 44099 shows up in
    // the format and in the status text.
    in<QCheckBox>(t, "roundRateCheck")->setChecked(false);
    button(t, "waitButton")->click();
    // Lets the wait begin before the sampler starts to send of its own accord.
    QTest::qWait(200);
    p->sampler().sendOwnSample(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.isVisible(); }, 60000));
    settle();
    // The sampler began the dump itself, so waiting must not have sent it a request.
    EXPECT_TRUE(p->sampler().requests().empty());
    const SampleDocument& doc = window().document();
    EXPECT_TRUE(doc.documentPresent);
    EXPECT_EQ(doc.fileName, "Untitled.wav");
    EXPECT_EQ(doc.format.sampleRate, 44099u);
    EXPECT_EQ(window().windowTitle(), "Untitled.wav* - Slicewright");
    EXPECT_EQ(window().statusText(1), "16 Bit / 44099 hz mono");
    EXPECT_TRUE(act("file-save-as")->isEnabled());
}

// The copy of a 24-bit loop is sent as it is, at 16 bits, and the dialog says so.
TEST_F(SamplerWindow, TheCopyOfADeeperLoopIsSentAtSixteenBitsAndSaysSo)
{
    open(write24("loop24.wav", 4410));
    ASSERT_TRUE(window().document().documentPresent);
    openTransfer();
    QLabel* note = in<QLabel>(transfer(), "sendDepthNote");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "Samples are sent at 16 bits");
    transfer().close();
}

TEST_F(SamplerWindow, RenumberedPortsAreFoundByName)
{
    auto target = peer({}, "b");
    auto other = peer({}, "c");
    ASSERT_TRUE(target && other);
    const auto words = openMono(1200, {});
    quick();
    storeProfile(*target, "Target");
    closeManager();
    // The ports were renumbered since the profile was stored: its indexes name the other
    // sampler now, its names still the one it was made for.
    SamplerProfile::Record moved = storedRecord("Target");
    // The indexes are turned to the other sampler while the stored port names are left alone, so
    // the two now disagree.
    moved[0] = std::uint8_t(indexOf(sampler().midi().inputNames(), jackName(other->outputPort())));
    moved[1] = std::uint8_t(indexOf(sampler().midi().outputNames(), jackName(other->inputPort())));
    store.writeBytes("Samplers", "Target", ConfigStore::Bytes(moved.begin(), moved.end()));
    prompt.clear();
    openTransfer();
    SampleTransferDialog& t = transfer();
    EXPECT_TRUE(prompt.empty()) << prompt.last().text; // the device is there, by its name
    button(t, "sendRegionButton")->click();
    ASSERT_TRUE(waitForPrompt(SamplerTransfer::kComplete));
    ASSERT_EQ(target->sampler().dumps().size(), 1u);
    EXPECT_EQ(target->sampler().dumps()[0].data, words);
    EXPECT_TRUE(other->sampler().dumps().empty());
    EXPECT_EQ(storedRecord("Target"), moved); // the record stays as stored
    button(t, "okButton")->click();

    // A port whose name is nowhere any more: the device message, though its index exists.
    store.writeString(SamplerProfileStore::kInputPortsGroup, "Target", "JACK: unplugged:out");
    prompt.clear();
    openTransfer();
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(prompt.entries().front().text, SamplerTransfer::kDeviceOutOfRange);
    button(t, "okButton")->click();
}

} // namespace sw
