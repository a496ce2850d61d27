/*
 * Checks that the manual is found from the folder of the running program, both in an installed
 * tree and in the build tree, and that a missing manual gives an empty string.
 */
#include "app/DataLocations.h"
#include "support/ScratchDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sw {

namespace {
    QString canonical(const std::string& path)
    {
        // Resolves links, since the scratch folder itself may lie behind one; a path that does not
        // exist gives an empty string.
        return QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    }
} // namespace

TEST(DataLocations, AnInstalledProgramFindsTheManualUnderItsPrefix)
{
    test::ScratchDir prefix;
    // The window's program lies in the library folder, started by slicewright from bin.
    QDir(QString::fromStdString(prefix.path())).mkpath("libexec/slicewright");
    const QString windowFolder = QString::fromStdString(prefix.file("libexec/slicewright"));
    EXPECT_EQ(DataLocations::manualDirectoryFor(windowFolder), QString()) << "no manual installed";

    QDir(QString::fromStdString(prefix.path())).mkpath("share/slicewright/manual");
    EXPECT_EQ(DataLocations::manualDirectoryFor(windowFolder),
        canonical(prefix.file("share/slicewright/manual")));
    // Through a link to the executable's folder, as /usr/local/bin often is.
    const std::string link = prefix.file("linked-folder");
    // The link sits directly in the prefix, so two steps up from its own path would leave the
    // prefix; the manual is found only when the link is followed.
    ASSERT_TRUE(QFile::link(windowFolder, QString::fromStdString(link)));
    EXPECT_EQ(DataLocations::manualDirectoryFor(QString::fromStdString(link)),
        canonical(prefix.file("share/slicewright/manual")));
}

TEST(DataLocations, TheBuildTreesProgramReadsTheSourceTreesManual)
{
    const QString buildExeDir = QFileInfo(QStringLiteral(SLICEWRIGHT_WINDOW_EXE)).absolutePath();
    const std::string source = SLICEWRIGHT_SOURCE_DIR "/docs/manual";
    const QString expected
        = QFileInfo(QString::fromStdString(source)).isDir() ? canonical(source) : QString();
    EXPECT_EQ(DataLocations::manualDirectoryFor(buildExeDir), expected);
}

} // namespace sw
