// The one ordered list of all mods; the enabled records in order are the load order.
// Every change made through the operations tells the observers, in registration order.
#pragma once

#include "app/core/models/Mod.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace brennic {

using ModPtr = std::shared_ptr<Mod>;
using ModPtrs = std::vector<ModPtr>;

class ModList {
public:
    ModList() = default;
    explicit ModList(ModPtrs mods) : mods_(std::move(mods)) {}

    ModPtrs all_mods() const { return mods_; }
    ModPtrs enabled_mods() const;
    ModPtrs missing_mods() const;
    ModPtrs disabled_mods() const;
    QStringList enabled_mod_names() const;

    void add_observer(std::function<void()> observer) { observers_.push_back(std::move(observer)); }
    ModPtr get_mod_by_name(const QString& name) const;

    void enable_mod(const QString& name);
    void disable_mod(const QString& name);
    void enable_all();
    void disable_all();
    void move_up(const QString& name);
    void move_down(const QString& name);
    void move_to_top(const QString& name);
    void move_to_bottom(const QString& name);
    void set_order(const QStringList& names);
    void replace_mods(ModPtrs mods);

private:
    void move_step(const QString& name, int direction);
    void _notify_observers();

    ModPtrs mods_;
    std::vector<std::function<void()>> observers_;
};

}  // namespace brennic
