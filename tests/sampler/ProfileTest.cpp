/*
 * Checks how sampler profiles are kept and used around a transfer, without opening a MIDI port.
 * Control values go through ProfileControls into a SamplerProfile, which becomes a 16-byte record
 * that SamplerProfileStore keeps in a MemoryConfigStore, with the port names stored beside it. On
 * the way back, choosePorts fits a stored profile to the ports present now. The last tests cover
 * the decisions before a transfer and what a finished one does to the document.
 */
#include "document/SampleDocument.h"
#include "sampler/ProfileControls.h"
#include "sampler/ProfilePorts.h"
#include "sampler/SamplerDriverTable.h"
#include "sampler/SamplerProfileStore.h"
#include "sampler/SamplerTransfer.h"
#include "sampler/SdsDriver.h"
#include "util/ConfigStore.h"

#include <gtest/gtest.h>

namespace sw {

using Record = SamplerProfile::Record;

// The byte positions are fixed here, as a stored record is read back by position: ports in bytes 0
// and 1, channel in byte 5, open loop in byte 6, and the offset as a little-endian 32-bit number
// in bytes 12 to 15, so that -5 is FB FF FF FF.
TEST(SamplerProfile, RecordLayout)
{
    ProfileControls c;
    c.midiInput = 0;
    c.midiOutput = 1;
    c.channel = 1;
    c.offset = -5;
    const Record expected { 0x00, 0x01, 0xFF, 0xFF, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
        0xFB, 0xFF, 0xFF, 0xFF };
    EXPECT_EQ(c.record().toRecord(), expected);

    Record r = expected;
    r[10] = 0x55; // reserved bytes are ignored on reading
    r[6] = 1;
    // The stored channel counts from 1 and the SDS channel from 0, so 16 must come out as 15.
    r[5] = 16;
    const SamplerProfile p = SamplerProfile::fromRecord(r);
    EXPECT_EQ(p.offset, -5);
    EXPECT_EQ(p.openLoop, 1);
    EXPECT_EQ(p.sdsChannel(), 15);
    // A reserved byte is written as zero whatever was read, so the 0x55 has to be put back before
    // the whole records can be compared.
    Record back = p.toRecord();
    EXPECT_EQ(back[10], 0);
    back[10] = 0x55;
    EXPECT_EQ(back, r);

    // A value shorter than the 16 bytes gives an empty result rather than a partly filled profile.
    EXPECT_FALSE(SamplerProfile::fromBytes(r.data(), 15));
    EXPECT_FALSE(SamplerProfile::fromBytes(r.data(), 0));
}

TEST(SamplerProfile, ControlsWithoutDevicesAndUnknownProtocols)
{
    ProfileControls none; // a machine without MIDI devices selects nothing
    const SamplerProfile p = none.record();
    EXPECT_EQ(p.midiInput, 255);
    EXPECT_EQ(p.midiOutput, 255);

    SamplerProfile shown = p;
    ProfileControls c;
    // With no ports at all, the unselected index 255 counts as out of range too, so the message
    // comes back.
    EXPECT_EQ(c.show(shown, 0, 0), std::optional<std::string>(ProfileControls::kDeviceOutOfRange));

    SamplerProfile removed; // its output was the last of three, now two are left
    removed.midiInput = 1;
    removed.midiOutput = 2;
    removed.protocol = 3;
    removed.offset = -7;
    removed.openLoop = 1;
    removed.midiChannel = 9;
    ProfileControls d;
    // With two ports left, indices 0 and 1 are valid: input 1 stays and output 2 falls back to 0.
    // show makes this correction in the caller's profile as well as in the controls, and the other
    // settings have to survive it.
    EXPECT_TRUE(d.show(removed, 2, 2));
    EXPECT_EQ(removed.midiOutput, 0);
    EXPECT_EQ(removed.midiInput, 1);
    EXPECT_EQ(d.midiOutput, 0);
    EXPECT_EQ(d.midiInput, 1);
    EXPECT_EQ(d.protocol, -1); // shown with no protocol
    EXPECT_EQ(d.offset, -7);
    EXPECT_TRUE(d.openLoop);
    EXPECT_EQ(d.channel, 9);
    // The controls keep no trace of the unknown protocol 3: it is shown as -1, and -1 is recorded
    // as 255, just like a port that is not selected.
    EXPECT_EQ(d.record().protocol, 255); // and stored again as 255
}

// store and remove return a list row. Their last argument is the row to fall back on, which comes
// back unchanged when the config store fails.
TEST(SamplerProfileStore, FillStoreReadDelete)
{
    MemoryConfigStore config;
    SamplerProfileStore store(config);
    SamplerProfileStore::List list = store.fill(0);
    EXPECT_EQ(list.items, std::vector<std::string> { "No Presets Stored" });
    EXPECT_FALSE(list.deleteEnabled);
    // The placeholder row is no profile, so removing it just answers row 0.
    EXPECT_EQ(store.remove("No Presets Stored", 0), 0);

    SamplerProfile a;
    a.offset = 3;
    SamplerProfile b;
    b.midiChannel = 10;
    EXPECT_EQ(store.store("Akai S1000", a, 0), 0);
    EXPECT_EQ(store.store("Emu", b, 0), 1);
    list = store.fill(1);
    EXPECT_EQ(list.items, (std::vector<std::string> { "Akai S1000", "Emu" }));
    EXPECT_TRUE(list.deleteEnabled);
    EXPECT_EQ(list.selected, 1);

    // The same name in another case replaces the profile in its place.
    SamplerProfile a2 = a;
    a2.offset = -1;
    EXPECT_EQ(store.store("AKAI s1000", a2, 1), 0);
    EXPECT_EQ(store.fill(0).items.size(), 2u);
    EXPECT_EQ(store.read("Akai S1000")->offset, -1);
    EXPECT_EQ(store.read("Emu")->midiChannel, 10);
    EXPECT_FALSE(store.read("Roland"));

    // A value of the wrong length or the wrong type throws, whereas a missing one reads as empty.
    // Both bad entries still appear in the list, so a caller has to expect the exception for a
    // name that fill returned.
    config.writeBytes("Samplers", "Short", { 1, 2, 3 });
    EXPECT_THROW(store.read("Short"), ProfileError);
    config.writeString("Samplers", "Text", "0001FFFF");
    EXPECT_THROW(store.read("Text"), ProfileError);

    EXPECT_EQ(store.remove("Emu", 1), 0);
    EXPECT_EQ(store.fill(0).items, (std::vector<std::string> { "Akai S1000", "Short", "Text" }));

    // A failing config store looks like an empty one to fill, while store and remove hand back the
    // row they were given, here 2.
    config.setFailing(true);
    EXPECT_EQ(store.fill(0).items, std::vector<std::string> { "No Presets Stored" });
    EXPECT_FALSE(store.read("Emu"));
    EXPECT_EQ(store.store("New", a, 2), 2);
    EXPECT_EQ(store.remove("Akai S1000", 2), 2);
}

TEST(SamplerProfileStore, PortNamesBesideTheRecords)
{
    MemoryConfigStore config;
    SamplerProfileStore store(config);
    SamplerProfile a;
    a.midiInput = 1;
    store.store("Akai", a, 0, { "JACK: akai:out", "JACK: akai:in" });
    // The record stays the 16 bytes it always was; the names are values of their own.
    EXPECT_EQ(config.readBytes("Samplers", "Akai")->size(), SamplerProfile::kBytes);
    // The port names are kept in groups of their own, so they must not turn up as extra profiles
    // in the list.
    EXPECT_EQ(store.fill(0).items, std::vector<std::string> { "Akai" });
    EXPECT_EQ(store.portNames("Akai").input, "JACK: akai:out");
    EXPECT_EQ(store.portNames("Akai").output, "JACK: akai:in");
    // Replacing under another case keeps the names with the stored one.
    store.store("AKAI", a, 0, { "ALSA: x", "ALSA: y" });
    EXPECT_EQ(store.portNames("Akai").input, "ALSA: x");
    EXPECT_TRUE(store.portNames("Older").input.empty());
    // Both names have to go with the profile, or a later profile stored under the same name could
    // pick them up.
    store.remove("Akai", 0);
    EXPECT_FALSE(config.readString(SamplerProfileStore::kInputPortsGroup, "Akai"));
    EXPECT_FALSE(config.readString(SamplerProfileStore::kOutputPortsGroup, "Akai"));
}

TEST(ProfilePorts, ChoosesByNameWhenThePortsWereRenumbered)
{
    const std::vector<std::string> now { "a", "sampler", "c" };
    struct Case {
        std::uint8_t stored;
        std::string name;
        std::uint8_t chosen;
        bool missing;
    };
    // A name that is found wins over the index: stored index 2 with the name sampler gives 1,
    // where sampler is now. Without a name, or with one that is not found, the stored index comes
    // back as it was, and only a name that is not found sets missing.
    const Case cases[] = {
        { 1, "sampler", 1, false }, // still where it was
        { 2, "sampler", 1, false }, // a port before it went away
        { 0, "sampler", 1, false }, // one came before it
        { 7, "sampler", 1, false }, // its index is out of range now
        { 1, "", 1, false }, // a profile without names keeps its index
        { 5, "", 5, false }, // ... and the device check reports it
        { 1, "gone", 1, true }, // the named port is not there
        { 255, "", 255, false }, // nothing was selected
    };
    // The same index and name serve as input and output, so each row tests both directions.
    for (const Case& t : cases) {
        SamplerProfile stored;
        stored.midiInput = t.stored;
        stored.midiOutput = t.stored;
        const PortChoice c = choosePorts(stored, { t.name, t.name }, now, now);
        EXPECT_EQ(c.profile.midiInput, t.chosen) << int(t.stored) << " " << t.name;
        EXPECT_EQ(c.profile.midiOutput, t.chosen) << int(t.stored) << " " << t.name;
        EXPECT_EQ(c.missing, t.missing) << int(t.stored) << " " << t.name;
    }
    // The opposite step, from indices to names: 2 gives c, while 255 has no port and gives an
    // empty name, which choosePorts takes as a reason to keep the index.
    SamplerProfile p;
    p.midiInput = 2;
    p.midiOutput = 255;
    const ProfilePortNames names = portNamesOf(p, now, now);
    EXPECT_EQ(names.input, "c");
    EXPECT_EQ(names.output, "");
}

TEST(SamplerTransfer, ChecksBeforeATransfer)
{
    // A default profile passes under an ordinary name, yet the placeholder text is refused with
    // that same profile, so the name is checked as well as the protocol.
    SamplerProfile sds;
    EXPECT_FALSE(SamplerTransfer::check("Akai", sds));
    EXPECT_EQ(SamplerTransfer::check("No Presets Stored", sds),
        std::optional<std::string>(SamplerTransfer::kNoPresets));
    SamplerProfile scsi;
    scsi.protocol = 1;
    EXPECT_EQ(SamplerTransfer::check("Akai", scsi),
        std::optional<std::string>(SamplerTransfer::kNoDriver));

    SdsDriver* none = nullptr;
    SamplerDriverTable table;
    table.set(0, reinterpret_cast<SamplerDriver*>(&table)); // any non-null entry
    for (std::size_t p = 1; p < 8; ++p)
        EXPECT_EQ(table.driver(p), none);
    EXPECT_NE(table.driver(0), nullptr);

    // The two calls differ only in the output index: with two outputs, 2 is the first index
    // outside the range and 1 the last one inside.
    SamplerProfile p;
    p.midiInput = 0;
    p.midiOutput = 2;
    EXPECT_TRUE(SamplerTransfer::deviceCheck(p, 1, 2, 1));
    p.midiOutput = 1;
    EXPECT_FALSE(SamplerTransfer::deviceCheck(p, 1, 2, 1));
}

TEST(SamplerTransfer, RoundSampleRate)
{
    // Rates go to the nearest hundred, and a tie goes to the even hundred: 44150 becomes 44200 but
    // 44050 becomes 44000. 22050 and 11025 are kept as they are, though 22049 still becomes 22000.
    for (const auto& [in, out] :
        { std::pair { 44099u, 44100u }, { 22050u, 22050u }, { 11025u, 11025u }, { 44150u, 44200u },
            { 44050u, 44000u }, { 31249u, 31200u }, { 22049u, 22000u }, { 49u, 0u } })
        EXPECT_EQ(SamplerTransfer::roundSampleRate(in), out) << in;
}

TEST(SamplerTransfer, FinishedTransfers)
{
    auto doc = std::make_unique<SampleDocument>();
    doc->buffer.resize(1000);
    doc->busy = true;
    // A transfer that brought nothing must still clear busy, and it leaves the old 1000 bytes in
    // place.
    EXPECT_FALSE(SamplerTransfer::receiveFinished(*doc, 0, 0, 0, true));
    EXPECT_FALSE(doc->busy);
    EXPECT_EQ(doc->dataLength(), 1000u);

    doc->documentPresent = true;
    doc->points.append(SlicePoint { 400, 1000, 1, 1, 1, 0 });
    doc->points.append(SlicePoint { 900, 1000, 1, 1, 1, 0 });
    doc->busy = true;
    // The received length of 800 cuts the document: the point at 400 stays, the one at 900 goes,
    // and the end sentinel and right locator move to 800. The last argument turns rate rounding
    // on, so 44099 is stored as 44100 here and unchanged in the call with false below.
    EXPECT_TRUE(SamplerTransfer::receiveFinished(*doc, 1, 44099, 800, true));
    EXPECT_EQ(doc->dataLength(), 800u);
    EXPECT_EQ(doc->points.count(), 1u) << "a point past the received data goes";
    ASSERT_EQ(doc->boundaries.count(), 1u);
    EXPECT_EQ(doc->boundaries.endSentinel().position, 800u);
    EXPECT_EQ(doc->rightLocator, 800u);
    EXPECT_EQ(doc->format.sampleRate, 44100u);
    EXPECT_EQ(doc->format.channels, 1);
    EXPECT_TRUE(SamplerTransfer::receiveFinished(*doc, 1, 44099, 800, false));
    EXPECT_EQ(doc->format.sampleRate, 44099u);

    EXPECT_EQ(
        SamplerTransfer::sendFinished(true, true, false, false).message, "Transfer complete!");
    EXPECT_TRUE(SamplerTransfer::sendFinished(true, true, false, false).saveTemplate);
    EXPECT_FALSE(SamplerTransfer::sendFinished(false, true, false, false).saveTemplate);
    // An abort outweighs the first two arguments, which on their own gave a completed transfer
    // with a template to save.
    const auto aborted = SamplerTransfer::sendFinished(true, true, true, false);
    EXPECT_EQ(aborted.message, "Transfer aborted!");
    EXPECT_FALSE(aborted.saveTemplate);
}

} // namespace sw
