/*
 * Checks where the manual is looked for, given the folder of the executable. One test builds an
 * install prefix in a scratch folder, the other uses the real build and source trees.
 */
#include "app/DataLocations.h"
#include "support/ScratchDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sw {

namespace {
    // Resolves links, so that two routes to one folder compare equal. A path that does not exist
    // gives an empty string.
    QString canonical(const std::string& path)
    {
        return QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    }
} // namespace

TEST(DataLocations, AnInstalledProgramFindsTheManualUnderItsPrefix)
{
    test::ScratchDir prefix;
    QDir(QString::fromStdString(prefix.path())).mkpath("bin");
    const QString bin = QString::fromStdString(prefix.file("bin"));
    EXPECT_EQ(DataLocations::manualDirectoryFor(bin), QString()) << "no manual installed";

    QDir(QString::fromStdString(prefix.path())).mkpath("share/slicewright/manual");
    EXPECT_EQ(
        DataLocations::manualDirectoryFor(bin), canonical(prefix.file("share/slicewright/manual")));
    // Through a link to the executable's folder, as /usr/local/bin often is.
    const std::string link = prefix.file("linked-bin");
    ASSERT_TRUE(QFile::link(bin, QString::fromStdString(link)));
    EXPECT_EQ(DataLocations::manualDirectoryFor(QString::fromStdString(link)),
        canonical(prefix.file("share/slicewright/manual")));
}

TEST(DataLocations, TheBuildTreesProgramReadsTheSourceTreesManual)
{
    const QString buildExeDir = QFileInfo(QStringLiteral(SLICEWRIGHT_EXE)).absolutePath();
    const std::string source = SLICEWRIGHT_SOURCE_DIR "/docs/manual";
    // The source tree may come without a manual; the lookup must then return an empty string, not
    // some other folder.
    const QString expected
        = QFileInfo(QString::fromStdString(source)).isDir() ? canonical(source) : QString();
    EXPECT_EQ(DataLocations::manualDirectoryFor(buildExeDir), expected);
}

} // namespace sw
