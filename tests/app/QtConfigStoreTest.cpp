/*
 * Checks that settings written through one store object come back through a second one on the same
 * INI file, so that what is read has been on disk. Configuration fills the store with its defaults
 * on a first run and flushes it on write(). Values over the size limit are dropped, and a path
 * that cannot be written is reported at open().
 */
#include "app/QtConfigStore.h"
#include "app/Configuration.h"
#include "support/ScratchDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace sw {

TEST(QtConfigStore, KeepsStringsAndBytesInAnIniFile)
{
    test::ScratchDir dir;
    const QString path = QString::fromStdString(dir.file("Slicewright.ini"));
    {
        // The inner scope ends this store before the second one opens the file.
        QtConfigStore store(path);
        store.open(kConfigGroup);
        Configuration config;
        config.read(store, true); // first run: every value created
        store.writeString(kConfigGroup, "File1", "/loops/a b.wav");
        store.writeBytes("Toolbars", "Layout", { 0, 1, 255 });
    }
    QtConfigStore again(path);
    EXPECT_EQ(again.readString(kConfigGroup, "File1"), "/loops/a b.wav");
    // The test never wrote this value: it is one of those that read() created on the first run.
    EXPECT_EQ(again.readString(kConfigGroup, "BGColour"), "$00804000");
    EXPECT_EQ(again.readBytes("Toolbars", "Layout"), (ConfigStore::Bytes { 0, 1, 255 }));
    EXPECT_FALSE(again.readString(kConfigGroup, "Nothing"));
    const auto names = again.names(kConfigGroup);
    EXPECT_NE(std::find(names.begin(), names.end(), "showopendialog"), names.end());
    again.remove(kConfigGroup, "File1");
    EXPECT_FALSE(again.readString(kConfigGroup, "File1"));
}

TEST(QtConfigStore, AStoreThatCannotBeWrittenFailsToOpen)
{
    test::ScratchDir dir;
    // a folder that cannot exist: its parent is a plain file
    const std::string plain = dir.file("plain");
    // Opening for writing creates the file. A file as parent stops even a root user, whom
    // permission bits would not.
    QFile file(QString::fromStdString(plain));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QtConfigStore store(QString::fromStdString(plain + "/Slicewright.ini"));
    EXPECT_THROW(store.open(kConfigGroup), ConfigError);
    Configuration config;
    EXPECT_FALSE(config.read(store, true));
}

TEST(QtConfigStore, WritesOnceWhenFlushedAndIgnoresOversizedValues)
{
    test::ScratchDir dir;
    const std::string file = dir.file("Slicewright.ini");
    const QString path = QString::fromStdString(file);
    // Read by another process, so values still held in the store's memory do not show.
    const auto onDisk = [&file] { return test::runCommand("cat '" + file + "' 2>/dev/null"); };
    {
        QtConfigStore store(path);
        store.open(kConfigGroup);
        Configuration config;
        config.read(store, true);
        config.width = 777;
        // Every value of the exit goes into one write of the file, not one each.
        store.writeString(kConfigGroup, "Width", "777");
        EXPECT_EQ(onDisk().find("777"), std::string::npos) << "written before the flush";
        ASSERT_TRUE(config.write(store));
        EXPECT_NE(onDisk().find("Width=777"), std::string::npos) << onDisk();
        // One over the limit is dropped, while File2 below, exactly at the limit, must survive.
        store.writeString(
            kConfigGroup, "File1", std::string(QtConfigStore::kMaxValueSize + 1, 'x'));
        store.writeBytes(
            "Toolbars", "Layout", ConfigStore::Bytes(QtConfigStore::kMaxValueSize + 1));
        // No write() follows, so this value reaches the file by the end of the store's scope.
        store.writeString(kConfigGroup, "File2", std::string(QtConfigStore::kMaxValueSize, 'y'));
    }
    QtConfigStore again(path);
    EXPECT_FALSE(again.readString(kConfigGroup, "File1")) << "oversized text";
    EXPECT_FALSE(again.readBytes("Toolbars", "Layout")) << "oversized bytes";
    EXPECT_EQ(
        again.readString(kConfigGroup, "File2")->size(), std::size_t(QtConfigStore::kMaxValueSize));
    Configuration config;
    EXPECT_TRUE(config.read(again, true));
    EXPECT_EQ(config.width, 777);
    EXPECT_EQ(config.recentFiles[0], "") << "the default instead";
}

} // namespace sw
