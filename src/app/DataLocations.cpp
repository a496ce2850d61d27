#include "app/DataLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace sw {

namespace {
    QString existingDirectory(const QString& path)
    {
        const QFileInfo info(path);
        return info.isDir() ? info.canonicalFilePath() : QString();
    }
} // namespace

QString DataLocations::manualDirectory()
{
    return manualDirectoryFor(QCoreApplication::applicationDirPath());
}

QString DataLocations::manualDirectoryFor(const QString& executableDirectory)
{
    // An installed copy never looks into a source tree that happens to be on the machine.
    const QString buildTree
        = QFileInfo(QStringLiteral(SLICEWRIGHT_BUILD_EXE_DIR)).canonicalFilePath();
    if (!buildTree.isEmpty() && QFileInfo(executableDirectory).canonicalFilePath() == buildTree)
        return existingDirectory(QStringLiteral(SLICEWRIGHT_SOURCE_MANUAL));
    return existingDirectory(
        QDir(executableDirectory).filePath(QStringLiteral(SLICEWRIGHT_INSTALLED_MANUAL)));
}

} // namespace sw
