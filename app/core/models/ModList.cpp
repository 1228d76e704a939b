// Ordered mod list operations. Enabled and disabled records may interleave in the sequence;
// the interleaving decides where a record lands among the enabled ones when it is enabled.
#include "app/core/models/ModList.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace brennic {

ModPtrs ModList::enabled_mods() const {
    ModPtrs out;
    for (const auto& m : mods_)
        if (m->enabled && !m->missing) out.push_back(m);
    return out;
}

ModPtrs ModList::missing_mods() const {
    ModPtrs out;
    for (const auto& m : mods_)
        if (m->enabled && m->missing) out.push_back(m);
    return out;
}

ModPtrs ModList::disabled_mods() const {
    ModPtrs out;
    for (const auto& m : mods_)
        if (!m->enabled) out.push_back(m);
    return out;
}

QStringList ModList::enabled_mod_names() const {
    QStringList out;
    for (const auto& m : mods_)
        if (m->enabled) out.push_back(m->name);
    return out;
}

ModPtr ModList::get_mod_by_name(const QString& name) const {
    for (const auto& m : mods_)
        if (m->name == name) return m;
    return nullptr;
}

void ModList::enable_mod(const QString& name) {
    ModPtr m = get_mod_by_name(name);
    if (!m || m->enabled) return;
    m->enabled = true;
    _notify_observers();
}

void ModList::disable_mod(const QString& name) {
    ModPtr m = get_mod_by_name(name);
    if (!m || !m->enabled) return;
    m->enabled = false;
    _notify_observers();
}

void ModList::enable_all() {
    for (auto& m : mods_)
        if (!m->missing) m->enabled = true;
    _notify_observers();
}

void ModList::disable_all() {
    for (auto& m : mods_) m->enabled = false;
    _notify_observers();
}

void ModList::move_step(const QString& name, int direction) {
    std::vector<size_t> enabled_pos;
    for (size_t i = 0; i < mods_.size(); ++i)
        if (mods_[i]->enabled) enabled_pos.push_back(i);
    const auto it = std::find_if(enabled_pos.begin(), enabled_pos.end(),
                                 [&](size_t p) { return mods_[p]->name == name; });
    if (it == enabled_pos.end()) return;
    const auto k = static_cast<size_t>(it - enabled_pos.begin());
    if (direction < 0 && k == 0) return;
    if (direction > 0 && k + 1 == enabled_pos.size()) return;
    const size_t other = direction < 0 ? enabled_pos[k - 1] : enabled_pos[k + 1];
    std::swap(mods_[*it], mods_[other]);
    _notify_observers();
}

void ModList::move_up(const QString& name) { move_step(name, -1); }
void ModList::move_down(const QString& name) { move_step(name, +1); }

void ModList::move_to_top(const QString& name) {
    const auto it = std::find_if(mods_.begin(), mods_.end(), [&](const ModPtr& m) { return m->name == name; });
    if (it == mods_.end() || !(*it)->enabled) return;
    ModPtr rec = *it;
    mods_.erase(it);
    const auto first = std::find_if(mods_.begin(), mods_.end(), [](const ModPtr& m) { return m->enabled; });
    mods_.insert(first, rec);
    _notify_observers();
}

void ModList::move_to_bottom(const QString& name) {
    const auto it = std::find_if(mods_.begin(), mods_.end(), [&](const ModPtr& m) { return m->name == name; });
    if (it == mods_.end() || !(*it)->enabled) return;
    ModPtr rec = *it;
    mods_.erase(it);
    const auto last = std::find_if(mods_.rbegin(), mods_.rend(), [](const ModPtr& m) { return m->enabled; });
    // With no other enabled record the mod goes to the very start, ahead of every disabled one.
    mods_.insert(last == mods_.rend() ? mods_.begin() : last.base(), rec);
    _notify_observers();
}

void ModList::set_order(const QStringList& names) {
    // One record per name, the first of its name: a name repeated in a file or an import must
    // not put the same folder twice into the load order.
    ModPtrs enabled_unique;
    QSet<QString> seen;
    ModPtrs disabled;
    for (const auto& m : mods_) {
        if (!m->enabled) {
            disabled.push_back(m);
        } else if (!seen.contains(m->name)) {
            seen.insert(m->name);
            enabled_unique.push_back(m);
        }
    }
    // Looked up by hash: an imported list of thousands of names must not cost a scan per name.
    QHash<QString, ModPtr> by_name;
    for (const auto& m : enabled_unique) by_name.insert(m->name, m);
    ModPtrs ordered;
    QSet<QString> placed;
    for (const QString& n : names) {
        if (placed.contains(n)) continue;
        const auto it = by_name.constFind(n);
        if (it == by_name.constEnd()) continue;
        ordered.push_back(*it);
        placed.insert(n);
    }
    for (const auto& m : enabled_unique)
        if (!placed.contains(m->name)) ordered.push_back(m);
    ordered.insert(ordered.end(), disabled.begin(), disabled.end());
    mods_ = std::move(ordered);
    _notify_observers();
}

void ModList::replace_mods(ModPtrs mods) {
    mods_ = std::move(mods);
    _notify_observers();
}

void ModList::_notify_observers() {
    // Copied first: an observer may register further observers while running.
    const auto observers = observers_;
    for (const auto& o : observers) o();
}

}  // namespace brennic
