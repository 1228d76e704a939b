// Mod discovery: enabled names in "modlist.txt" order, then the other folders sorted by name.
#include "app/core/services/ModService.h"

#include <QSet>

namespace brennic {

// Merges two readings of the mods folder into one ModList, with a set of the names already placed
// linking the two passes. The other methods take such a list from the caller: saving hands its
// enabled names back to the repository, and the two getters reduce it to paths or names.
std::unique_ptr<ModList> ModService::load_mods(QStringList* skipped) const {
    EnabledNames read = repository_->read_enabled_mod_names();
    if (skipped) *skipped = std::move(read.skipped);
    const QStringList& enabled = read.names;
    const QStringList folders = repository_->get_mod_folders();
    QSet<QString> enabled_set;
    ModPtrs mods;
    for (const QString& name : enabled) {
        // A name listed twice keeps its first place only; its folder goes to the game once.
        if (enabled_set.contains(name)) continue;
        enabled_set.insert(name);
        auto m = std::make_shared<Mod>();
        m->name = name;
        m->path = repository_->get_mod_path(name);
        m->enabled = true;
        // A listed mod whose folder is gone keeps its place and is only flagged; its metadata and
        // preview stay at their defaults.
        m->missing = !repository_->mod_exists(name);
        if (!m->missing) std::tie(m->metadata, m->preview_path) = repository_->load_mod_metadata(name);
        mods.push_back(std::move(m));
    }
    for (const QString& name : folders) {
        // With B, A enabled and folders A, B, C, only C passes here, so the mods are pushed as B,
        // A, C.
        if (enabled_set.contains(name)) continue;
        auto m = std::make_shared<Mod>();
        m->name = name;
        m->path = repository_->get_mod_path(name);
        std::tie(m->metadata, m->preview_path) = repository_->load_mod_metadata(name);
        mods.push_back(std::move(m));
    }
    return std::make_unique<ModList>(std::move(mods));
}

void ModService::save_mod_order(const ModList& mods) const {
    repository_->save_enabled_mod_names(mods.enabled_mod_names());
}

QStringList ModService::get_enabled_mod_paths(const ModList& mods) const {
    QStringList out;
    // Adds no test of the missing flag; the selection and order are those of enabled_mods().
    for (const auto& m : mods.enabled_mods()) out.push_back(m->path);
    return out;
}

QStringList ModService::get_missing_mod_names(const ModList& mods) const {
    QStringList out;
    for (const auto& m : mods.missing_mods()) out.push_back(m->name);
    return out;
}

}  // namespace brennic
