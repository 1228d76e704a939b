// Configuration service: loads with defaults filled in, saves normalised.
#include "app/core/services/ConfigService.h"

#include <QDir>

namespace brennic {

Config ConfigService::load_config() {
    Config c = repository_->load().value_or(Config{});
    if (c.mod_folder.isEmpty()) c.mod_folder = QDir::current().filePath(QStringLiteral("mods"));
    c.normalize_paths();
    return c;
}

void ConfigService::save_config(Config& config) {
    config.normalize_paths();
    repository_->save(config);
}

}  // namespace brennic
