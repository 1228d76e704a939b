// Front of the configuration store: never an empty result, default mods folder, normalised paths.
#pragma once

#include "app/core/services/ConfigRepository.h"

#include <memory>

namespace brennic {

class ConfigService {
public:
    explicit ConfigService(std::shared_ptr<ConfigRepository> repository) : repository_(std::move(repository)) {}

    Config load_config();
    void save_config(Config& config);
    bool validate_config(const Config& config) const { return config.is_valid(); }

private:
    std::shared_ptr<ConfigRepository> repository_;
};

}  // namespace brennic
