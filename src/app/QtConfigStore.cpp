/*
 * Keeps the program's settings in an INI file through QSettings, as strings or byte blocks under a
 * group and a name. Both kinds of read go through value(), which drops oversized entries, and both
 * report an absent entry as nullopt. QSettings records failures in a status and does not throw, so
 * the methods call check() to turn an access failure into a ConfigError.
 */
#include "app/QtConfigStore.h"

namespace sw {

QtConfigStore::QtConfigStore()
    : m_settings(std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, "Quillmoor Software", "Slicewright"))
{
}

QtConfigStore::QtConfigStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

QString QtConfigStore::key(const std::string& group, const std::string& name)
{
    // QSettings splits at the slash, so group "Midi" and name "Port" become the key Port in
    // section Midi.
    return QString::fromStdString(group) + "/" + QString::fromStdString(name);
}

void QtConfigStore::check() const
{
    // Just AccessError throws; a file with a format error is read as far as QSettings can.
    if (m_settings->status() == QSettings::AccessError)
        throw ConfigError("cannot access " + m_settings->fileName().toStdString());
}

void QtConfigStore::open(const std::string&)
{
    check();
    // The group is not needed: a section comes into being with its first value.
    if (!m_settings->isWritable())
        throw ConfigError("cannot write " + m_settings->fileName().toStdString());
}

QVariant QtConfigStore::value(const std::string& group, const std::string& name) const
{
    check();
    const QVariant v = m_settings->value(key(group, name));
    // Byte blocks are counted in bytes, text in characters: either way far above any value
    // the program writes.
    const qsizetype size
        = v.typeId() == QMetaType::QByteArray ? v.toByteArray().size() : v.toString().size();
    // A length equal to kMaxValueSize, 65536, still passes and 65537 does not. The caller sees an
    // ignored value as absent, so its default applies.
    if (v.isValid() && size > kMaxValueSize) {
        qWarning("Settings: the value %s in %s is %lld long and is ignored",
            qUtf8Printable(key(group, name)), qUtf8Printable(m_settings->fileName()),
            static_cast<long long>(size));
        return {};
    }
    return v;
}

std::optional<std::string> QtConfigStore::readString(
    const std::string& group, const std::string& name)
{
    const QVariant v = value(group, name);
    if (!v.isValid())
        return std::nullopt;
    return v.toString().toStdString();
}

void QtConfigStore::writeString(
    const std::string& group, const std::string& name, const std::string& value)
{
    check();
    m_settings->setValue(key(group, name), QString::fromStdString(value));
}

std::optional<ConfigStore::Bytes> QtConfigStore::readBytes(
    const std::string& group, const std::string& name)
{
    const QVariant v = value(group, name);
    if (!v.isValid())
        return std::nullopt;
    const QByteArray b = v.toByteArray();
    return Bytes(b.begin(), b.end());
}

void QtConfigStore::writeBytes(
    const std::string& group, const std::string& name, const Bytes& value)
{
    check();
    // The explicit size keeps zero bytes inside the block, and QByteArray makes its own copy of
    // the data.
    m_settings->setValue(key(group, name),
        QByteArray(reinterpret_cast<const char*>(value.data()), qsizetype(value.size())));
}

void QtConfigStore::flush()
{
    check();
    m_settings->sync();
    // sync() returns nothing, so a failed write shows up in the status and needs this second
    // check.
    check();
}

std::vector<std::string> QtConfigStore::names(const std::string& group)
{
    check();
    // beginGroup() prefixes every later key until endGroup(), so the two must stay paired.
    // childKeys() leaves out keys in nested groups.
    m_settings->beginGroup(QString::fromStdString(group));
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    std::vector<std::string> result;
    for (const QString& k : keys)
        result.push_back(k.toStdString());
    return result;
}

void QtConfigStore::remove(const std::string& group, const std::string& name)
{
    check();
    m_settings->remove(key(group, name));
}

} // namespace sw
