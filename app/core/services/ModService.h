// Turns what the mods folder holds into a ModList, and writes the load order back.
#pragma once

#include "app/core/models/ModList.h"
#include "app/core/services/ModRepository.h"

#include <memory>

namespace brennic {

class ModService {
public:
    explicit ModService(std::shared_ptr<ModRepository> repository) : repository_(std::move(repository)) {}

    // skipped, when given, receives the "modlist.txt" lines that are not plain folder names.
    std::unique_ptr<ModList> load_mods(QStringList* skipped = nullptr) const;
    void save_mod_order(const ModList& mods) const;
    QStringList get_enabled_mod_paths(const ModList& mods) const;
    QStringList get_missing_mod_names(const ModList& mods) const;
    const ModRepository& repository() const { return *repository_; }

private:
    std::shared_ptr<ModRepository> repository_;
};

}  // namespace brennic
