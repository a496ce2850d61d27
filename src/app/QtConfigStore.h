#pragma once

#include "util/ConfigStore.h"

#include <QSettings>

#include <memory>

namespace sw {

// The settings of the current user through QSettings: an INI file on Linux, the registry
// on Windows. Groups map to sections; values are strings or byte blocks.
class QtConfigStore final : public ConfigStore {
public:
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

    QString fileName() const { return m_settings->fileName(); }

private:
    void check() const;
    static QString key(const std::string& group, const std::string& name);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace sw
