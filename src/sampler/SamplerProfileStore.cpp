/*
 * Keeps each sampler profile in the settings store as a binary record, with its two port names
 * under the same name in two sibling groups. Each operation on records first goes through
 * openExisting, and a group that cannot be opened gives a harmless default instead of an
 * exception. A record and its port names are written and deleted together, so all three entries
 * must keep using one spelling of the name.
 */
#include "sampler/SamplerProfileStore.h"

#include "util/ConfigStore.h"

#include <algorithm>
#include <cctype>

namespace sw {

namespace {
    bool sameName(const std::string& a, const std::string& b)
    {
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   // tolower is undefined for negative values, which a plain char above 127 can
                   // be, hence the casts.
                   return std::tolower(static_cast<unsigned char>(x))
                       == std::tolower(static_cast<unsigned char>(y));
               });
    }
} // namespace

SamplerProfileStore::SamplerProfileStore(ConfigStore& config)
    : m_config(config)
{
}

bool SamplerProfileStore::openExisting()
{
    try {
        m_config.open(kGroup);
        return true;
    } catch (const ConfigError&) {
        return false;
    }
}

SamplerProfileStore::List SamplerProfileStore::fill(int selected)
{
    List list;
    std::vector<std::string> names;
    if (openExisting()) {
        try {
            names = m_config.names(kGroup);
        } catch (const ConfigError&) {
        }
    }
    // A group that fails to open, fails to list or is empty ends up here alike.
    if (names.empty()) {
        list.items = { kNoPresets };
        list.selected = 0;
        list.deleteEnabled = false;
        return list;
    }
    list.items = std::move(names);
    list.deleteEnabled = true;
    // With three names a selection of 2 stays, while 3 or a negative one becomes -1, nothing
    // chosen.
    list.selected = selected >= 0 && selected < static_cast<int>(list.items.size()) ? selected : -1;
    return list;
}

std::optional<SamplerProfile> SamplerProfileStore::read(const std::string& name)
{
    if (!openExisting())
        return std::nullopt;
    try {
        const auto bytes = m_config.readBytes(kGroup, name);
        // No bytes can mean a missing value or one of another type; the list of names tells the
        // two apart.
        if (!bytes) {
            const auto names = m_config.names(kGroup);
            if (std::find(names.begin(), names.end(), name) != names.end())
                throw ProfileError(kCorrupted); // present, but not binary
            return std::nullopt;
        }
        const auto profile = SamplerProfile::fromBytes(bytes->data(), bytes->size());
        if (!profile)
            throw ProfileError(kCorrupted);
        return profile;
    } catch (const ConfigError&) {
        throw ProfileError(kCorrupted);
    }
}

int SamplerProfileStore::store(const std::string& name, const SamplerProfile& profile,
    int selectedBefore, const ProfilePortNames& ports)
{
    if (!openExisting())
        return selectedBefore;
    const auto names = m_config.names(kGroup);
    const auto it = std::find_if(
        names.begin(), names.end(), [&](const std::string& n) { return sameName(n, name); });
    const int position = static_cast<int>(it - names.begin());
    const SamplerProfile::Record record = profile.toRecord();
    // A name that differs only in case replaces the stored value, as a case-blind store does.
    const std::string& storedName = it != names.end() ? *it : name;
    m_config.writeBytes(kGroup, storedName, ConfigStore::Bytes(record.begin(), record.end()));
    m_config.writeString(kInputPortsGroup, storedName, ports.input);
    m_config.writeString(kOutputPortsGroup, storedName, ports.output);
    m_config.flush();
    // The store decides where a new name is listed, so its position is looked up after the write.
    const auto after = m_config.names(kGroup);
    const auto at = std::find(after.begin(), after.end(), storedName);
    return it != names.end() ? position : static_cast<int>(at - after.begin());
}

ProfilePortNames SamplerProfileStore::portNames(const std::string& name)
{
    ProfilePortNames names;
    try {
        names.input = m_config.readString(kInputPortsGroup, name).value_or("");
        names.output = m_config.readString(kOutputPortsGroup, name).value_or("");
    } catch (const ConfigError&) {
        return {}; // the record alone still works by its indexes
    }
    return names;
}

int SamplerProfileStore::remove(const std::string& selectedItem, int selectedPosition)
{
    if (selectedItem == kNoPresets || !openExisting())
        return selectedPosition;
    m_config.remove(kGroup, selectedItem);
    m_config.remove(kInputPortsGroup, selectedItem);
    m_config.remove(kOutputPortsGroup, selectedItem);
    m_config.flush();
    // Selects the item before the deleted one: 3 gives 2, and 0 stays 0.
    return selectedPosition > 0 ? selectedPosition - 1 : 0;
}

} // namespace sw
