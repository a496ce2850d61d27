#include "app/DataLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sw {

namespace {
    QString existingDirectory(const QString& path)
    {
        const QFileInfo info(path);
        return info.isDir() ? info.canonicalFilePath() : QString();
    }
} // namespace

QString DataLocations::cacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

bool DataLocations::inCache(const QString& path)
{
    const QString cache = QDir::cleanPath(cacheDirectory());
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return !cache.isEmpty() && (cleaned == cache || cleaned.startsWith(cache + '/'));
}

QString DataLocations::dialogName(const QString& path)
{
    return inCache(path) ? QFileInfo(path).fileName() : path;
}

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
