#pragma once

#include "util/ConfigStore.h"

#include <QSettings>

#include <memory>

namespace sw {

// The settings of the current user through QSettings: an INI file on Linux, the registry
// on Windows. Groups map to sections; values are strings or byte blocks. Writes stay in
// memory until flush() or the end of the store: QSettings rewrites the whole file each time.
class QtConfigStore final : public ConfigStore {
public:
    // A value longer than this (an edited or damaged file) is ignored with a warning.
    static constexpr qsizetype kMaxValueSize = 1 << 16;

    // The per-user store of the program ("Quillmoor Software/Slicewright").
    QtConfigStore();
    // A store on one INI file (tests, portable set-ups).
    explicit QtConfigStore(const QString& iniPath);

    void open(const std::string& group) override;
    std::optional<std::string> readString(
        const std::string& group, const std::string& name) override;
    void writeString(
        const std::string& group, const std::string& name, const std::string& value) override;
    std::optional<Bytes> readBytes(const std::string& group, const std::string& name) override;
    void writeBytes(const std::string& group, const std::string& name, const Bytes& value) override;
    std::vector<std::string> names(const std::string& group) override;
    void remove(const std::string& group, const std::string& name) override;
    void flush() override;

    QString fileName() const { return m_settings->fileName(); }

private:
    void check() const;
    // The stored value; invalid when absent or oversized.
    QVariant value(const std::string& group, const std::string& name) const;
    static QString key(const std::string& group, const std::string& name);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace sw
