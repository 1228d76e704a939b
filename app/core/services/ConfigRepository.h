// "config.json" in the working folder: reads it, writes it whole, and falls back to defaults.
#pragma once

#include "app/core/models/Config.h"

#include <optional>

namespace brennic {

class ConfigRepository {
public:
    explicit ConfigRepository(QString config_path = QStringLiteral("config.json"))
        : config_path_(std::move(config_path)) {}

    // No value when the file was absent or unreadable; the defaults have then been written, and
    // an unreadable file was first kept as "config.json.bak".
    std::optional<Config> load();
    void save(const Config& config);
    const QString& config_path() const { return config_path_; }

private:
    QString config_path_;
};

// The JSON text that "config.json" holds for a record: indent 4, fixed key order, ASCII only.
QByteArray config_to_json(const Config& config);

}  // namespace brennic
