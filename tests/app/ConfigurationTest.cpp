/*
 * Checks how settings travel between a Configuration and a store of named text values, with an
 * in-memory store for the tests. Reading fills the fields and also writes defaults for values the
 * store lacks; writing puts the fields back, though the two cover slightly different names. Values
 * are read in groups and in a fixed order, so a bad value shows what was read before it, what was
 * skipped after it and what a later group still read. Colour text and the fitting of the window
 * onto the screens are tested alongside.
 */
#include "app/Configuration.h"
#include "app/ColourText.h"

#include <gtest/gtest.h>

#include <set>

namespace sw {

TEST(ColourText, NamesWhereTheyExistElseDollarHex)
{
    // Each row is checked in both directions, so the text written for a colour must read back as
    // the same number. Hex text has eight digits, with leading zeros. Red is the low byte, as
    // clRed shows, so $000080FF is red 0xFF, green 0x80 and blue 0.
    const struct {
        std::uint32_t colour;
        const char* text;
    } table[] = {
        { 0x000000, "clBlack" },
        { 0x0000FF, "clRed" },
        { 0x808080, "clGray" },
        { 0x00804000, "$00804000" },
        { 0x000080FF, "$000080FF" },
        { 0x00C08000, "$00C08000" },
    };
    for (const auto& t : table) {
        EXPECT_EQ(colourToText(t.colour), t.text);
        EXPECT_EQ(colourFromText(t.text), t.colour);
    }
    EXPECT_EQ(colourFromText("clwhite"), 0xFFFFFFu) << "names ignore case";
    EXPECT_EQ(colourFromText("255"), 0xFFu);
    EXPECT_EQ(colourFromText("0x00FF00"), 0xFF00u);
    // The whole text must be a colour: a lone $ has no digits, 12ab and $12345678Z go on after the
    // number, and $1FFFFFFFF needs 33 bits where a colour has 32. Failure is an empty result,
    // which a caller can tell from black, 0x000000.
    for (const char* bad : { "", "clPink", "$", "$12345678Z", "blue", "12ab", "$1FFFFFFFF" })
        EXPECT_FALSE(colourFromText(bad)) << bad;
}

TEST(Configuration, FirstRunCreatesEveryValueWithItsDefault)
{
    MemoryConfigStore store;
    Configuration config({ "/home/me/Desktop", "/usr/bin/pavucontrol" });
    ASSERT_TRUE(config.read(store, true));
    const std::set<std::string> expected { "OpenDir", "SaveDir", "SaveSFDir", "SaveMidDir",
        "SaveTrkDir", "OpenPoint", "SavePoint", "BGColour", "LineColour", "WaveColour", "DivColour",
        "DisabledColour", "BarColour", "SegColour", "RegBarColour", "RegSegColour", "File1",
        "File2", "File3", "File4", "CPLoc", "EditLoc", "Height", "Width", "Left", "Top", "MWS",
        "MidiChannel", "SDSOff", "Haid", "Did", "PNo", "THold", "Gapp", "WaveID", "Seconds",
        "Buffers", "Max", "ShowIcon", "ShowLock", "ShowSegmentBar", "ShowRegionBar", "ShowEnable",
        "ShowTips", "FilterEnable", "ShowButtonText", "SetOneBar", "prompt", "showopendialog",
        "OldRMB", "EnableUndo", "PanelAtTop", "ShowTimeRuler", "HomePage", "MidiKeyboardInput",
        "MidiNoteOffStops", "UndoToggles", "UndoMegabytes", "LoopShadeColour", "NewSensitivity",
        "NewSensitivityValue", "LastSensitivity", "UseSliceMarkers", "KeepMetadata",
        "WriteSegmentKeys", "ChokeSlices" };
    // Comparing whole sets catches a name too many as well as one missing. AutoPlay and MinID are
    // not expected here: write stores them, but a first read does not create them.
    const auto names = store.names(kConfigGroup);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    const std::pair<const char*, const char*> values[] = { { "OpenDir", "/home/me/Desktop" },
        { "BGColour", "$00804000" }, { "LineColour", "clBlack" }, { "WaveColour", "$000080FF" },
        { "DivColour", "clRed" }, { "DisabledColour", "clGray" }, { "RegBarColour", "$00A04000" },
        { "CPLoc", "/usr/bin/pavucontrol" }, { "EditLoc", "" }, { "Height", "480" },
        { "Width", "640" }, { "Left", "54" }, { "Top", "104" }, { "WaveID", "-1" },
        { "Gapp", "10000" }, { "THold", "20" }, { "Max", "false" }, { "ShowIcon", "true" },
        { "prompt", "true" }, { "File1", "" }, { "UseSliceMarkers", "false" },
        { "KeepMetadata", "true" }, { "WriteSegmentKeys", "false" }, { "ChokeSlices", "true" } };
    for (const auto& [name, value] : values)
        EXPECT_EQ(store.readString(kConfigGroup, name), value) << name;
    EXPECT_EQ(config.colours, WaveColours {});
}

TEST(Configuration, ReadsStoredValues)
{
    MemoryConfigStore store;
    for (const auto& [name, value] : { std::pair { "Width", "1000" },
             std::pair { "WaveColour", "clLime" }, std::pair { "ShowLock", "false" },
             std::pair { "prompt", "TRUE" }, std::pair { "File2", "/x/loop.wav" },
             std::pair { "Seconds", "2" }, std::pair { "Buffers", "10" } })
        store.writeString(kConfigGroup, name, value);
    Configuration config;
    ASSERT_TRUE(config.read(store, true));
    EXPECT_EQ(config.width, 1000);
    EXPECT_EQ(config.colours.wave, 0x00FF00u);
    EXPECT_FALSE(config.showLock);
    EXPECT_FALSE(config.prompt) << "only \"true\" counts as true";
    // The stored names count from one and the array from zero, so File2 lands in element 1.
    EXPECT_EQ(config.recentFiles[1], "/x/loop.wav");
    EXPECT_EQ(config.seconds, 2);
    EXPECT_EQ(config.buffers, 8) << "no more buffers than the output has";
}

// The wave editor is the user's choice: none at first, and the sound control program that
// earlier versions stored as its default is read as none; a program the user named stays.
TEST(Configuration, TheWaveEditorIsNoneUntilTheUserNamesOne)
{
    const PlatformDefaults defaults { "/home/me", "/usr/bin/pavucontrol" };
    const struct {
        const char* stored; // nullptr: nothing stored
        const char* editor;
    } cases[] = {
        { nullptr, "" },
        { "/usr/bin/pavucontrol", "" },
        { "/usr/bin/audacity", "/usr/bin/audacity" },
    };
    for (const auto& c : cases) {
        // Reading also writes what is missing, so a store shared between the cases would carry
        // values from one to the next.
        MemoryConfigStore store;
        if (c.stored)
            store.writeString(kConfigGroup, "EditLoc", c.stored);
        Configuration config(defaults);
        ASSERT_TRUE(config.read(store, true));
        EXPECT_EQ(config.externalEditor, c.editor) << (c.stored ? c.stored : "(none)");
        // Taking the stored control program as no editor must not empty this setting, which holds
        // the same path.
        EXPECT_EQ(config.controlPanelProgram, "/usr/bin/pavucontrol");
    }
}

TEST(Configuration, UnusableFoldersStartAtThePlatformsFolderAgain)
{
    MemoryConfigStore store;
    store.writeString(kConfigGroup, "OpenDir", "/home/me/.cache/Slicewright");
    store.writeString(kConfigGroup, "SaveDir", "/home/me/kits");
    Configuration config({ "/home/me/Desktop", "" });
    ASSERT_TRUE(config.read(store, true));
    // The predicate answers true for a folder to be replaced. OpenDir contains /.cache/ and falls
    // back to the first platform default; SaveDir does not and stays.
    config.replaceFolders(
        [](const std::string& folder) { return folder.find("/.cache/") != std::string::npos; });
    EXPECT_EQ(config.openDir, "/home/me/Desktop");
    EXPECT_EQ(config.saveDir, "/home/me/kits");
}

TEST(Configuration, ABadColourReturnsEveryColourToItsDefault)
{
    MemoryConfigStore store;
    // This colour is valid and is read before the bad one, yet it too must return to its default,
    // so that no half-read set of colours stays in use.
    store.writeString(kConfigGroup, "BGColour", "clWhite");
    store.writeString(kConfigGroup, "BarColour", "not a colour");
    Configuration config;
    config.read(store, true);
    EXPECT_EQ(config.colours, WaveColours {});
    EXPECT_FALSE(store.readString(kConfigGroup, "SegColour")) << "the group ended at the bad value";
    EXPECT_EQ(store.readString(kConfigGroup, "Width"), "640") << "the next group is read";

    // Writing replaces the unreadable text, so the next read finds valid colours instead of
    // stopping at BarColour again.
    ASSERT_TRUE(config.write(store));
    for (const char* name : { "BGColour", "LineColour", "WaveColour", "DivColour", "DisabledColour",
             "BarColour", "SegColour", "RegBarColour", "RegSegColour", "LoopShadeColour" })
        EXPECT_TRUE(colourFromText(*store.readString(kConfigGroup, name))) << name;
    EXPECT_EQ(store.readString(kConfigGroup, "BarColour"), "$00804000");
}

TEST(Configuration, ABadNumberEndsItsGroup)
{
    MemoryConfigStore store;
    store.writeString(kConfigGroup, "Width", "1000");
    // Width, Left and Top are read in that order within one group: 1000 is kept, Left fails, and
    // the stored 300 for Top is passed over in favour of 104.
    store.writeString(kConfigGroup, "Left", "wide");
    store.writeString(kConfigGroup, "Top", "300");
    store.writeString(kConfigGroup, "Buffers", "x");
    Configuration config;
    config.read(store, true);
    EXPECT_EQ(config.width, 1000) << "read before the bad value";
    EXPECT_EQ(config.top, 104) << "not read after it";
    EXPECT_EQ(config.buffers, 6) << "a bad value of its own falls back";
    EXPECT_EQ(config.maximised, false);
}

TEST(Configuration, UndoOffLeavesEnableUndoUnread)
{
    MemoryConfigStore store;
    Configuration config;
    // With false as the second argument, read neither takes EnableUndo from the store nor creates
    // it there, and the field ends as false.
    config.read(store, false);
    EXPECT_FALSE(config.enableUndo);
    EXPECT_FALSE(store.readString(kConfigGroup, "EnableUndo"));
}

TEST(Configuration, WritesBackAndSkipsFileMasks)
{
    MemoryConfigStore store;
    Configuration config;
    config.openDir = "/music/loops";
    config.saveDir = "*.wav";
    config.saveMidDir = "";
    config.maximised = true;
    config.autoPlay = true;
    config.recentFiles[0] = "/music/loops/a.wav";
    ASSERT_TRUE(config.write(store));
    EXPECT_EQ(store.readString(kConfigGroup, "OpenDir"), "/music/loops");
    EXPECT_FALSE(store.readString(kConfigGroup, "SaveDir")) << "a mask is not a folder";
    EXPECT_FALSE(store.readString(kConfigGroup, "SaveMidDir"));
    EXPECT_EQ(store.readString(kConfigGroup, "Max"), "true");
    EXPECT_EQ(store.readString(kConfigGroup, "AutoPlay"), "true");
    EXPECT_EQ(store.readString(kConfigGroup, "MinID"), "0");
    EXPECT_FALSE(store.readString(kConfigGroup, "ShowTips")) << "read only, never written";
    // A second object that shares only the store with the first shows that the values survive the
    // trip through text.
    Configuration again;
    again.read(store, true);
    EXPECT_EQ(again.recentFiles[0], "/music/loops/a.wav");
    EXPECT_TRUE(again.maximised);
}

TEST(Configuration, AFailingStoreKeepsTheDefaults)
{
    MemoryConfigStore store;
    // Stored while the store still works, so a width of 640 afterwards shows that the failing read
    // took nothing from it.
    store.writeString(kConfigGroup, "Width", "1000");
    store.setFailing(true);
    Configuration config;
    EXPECT_FALSE(config.read(store, true));
    EXPECT_EQ(config.width, 640);
    EXPECT_TRUE(config.showIcon);
    EXPECT_FALSE(config.write(store));
}

TEST(Configuration, WindowFromTheSettingsFitsTheScreens)
{
    struct Case {
        const char* name;
        int width, height, left, top;
        int areaLeft, areaTop, areaWidth, areaHeight;
        int wantWidth, wantHeight, wantLeft, wantTop;
    };
    // The position is limited with the size already corrected: a width of 800 in 1920 leaves 1120
    // as the furthest left. The smallest window, 320 by 240, wins over an area of 200 by 100, and
    // the window then starts at the area's corner. A negative position is valid where the area
    // reaches it: -1500 lies inside one that begins at -1920.
    const Case cases[] = {
        { "fits as it is", 800, 600, 100, 50, 0, 0, 1920, 1080, 800, 600, 100, 50 },
        { "largest int size", 2147483647, 2147483647, 0, 0, 0, 0, 1920, 1080, 1920, 1080, 0, 0 },
        { "smaller than the window can be", 1, -5, 10, 10, 0, 0, 1920, 1080, 320, 240, 10, 10 },
        { "placed off the screens", 800, 600, 100000, -100000, 0, 0, 1920, 1080, 800, 600, 1120,
            0 },
        { "on a second screen to the left", 800, 600, -1500, 20, -1920, 0, 3840, 1080, 800, 600,
            -1500, 20 },
        { "a screen smaller than the smallest window", 640, 480, 5, 5, 0, 0, 200, 100, 320, 240, 0,
            0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration config;
        config.width = c.width;
        config.height = c.height;
        config.left = c.left;
        config.top = c.top;
        config.fitWindowInto(c.areaLeft, c.areaTop, c.areaWidth, c.areaHeight);
        EXPECT_EQ(config.width, c.wantWidth);
        EXPECT_EQ(config.height, c.wantHeight);
        EXPECT_EQ(config.left, c.wantLeft);
        EXPECT_EQ(config.top, c.wantTop);
    }
}

} // namespace sw
