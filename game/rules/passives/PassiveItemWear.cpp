// The wear of the item a passive came with: uses lost per use, and the chance to break.
#include "game/rules/characters/Character.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "util/core/HeldInt.h"
#include "util/core/Random.h"

namespace brennic::passives {
namespace {

// An item whose uses never run out.
constexpr int32_t kUnlimitedUses = 0x800;

// Null when the passive has no owner, the owner has no cat data, or the linked id is negative.
Equipment* equipped_linked_item(const Passive& p) {
    if (!p.owner || !p.owner->cat || p.linked_item_id < 0) return nullptr;
    return p.owner->cat->equipment.FindById(p.linked_item_id);
}

void break_item(Equipment& item) {
    if (item.IsIndestructible()) return;
    item.durability = 0;
    item.flags |= Equipment::kBroken;
}

}  // namespace

// A loss that is not a number counts as 1, and a loss of 0 skips the wear but still rolls the
// break chance. With durability 3 and a loss of 5, the item stops at 0, is marked broken unless
// indestructible, and the passive is removed.
void Passive::LoseDurability() {
    const RukObject& d = data ? *data : RukObject::shared_null;
    const RukObject& loss = d.child("durability_loss");
    const int32_t n = loss.type == RukObject::Type::Number ? loss.int_value : 1;
    if (n != 0)
        if (Equipment* item = equipped_linked_item(*this))
            if (item->durability >= 0 && !(item->flags & kUnlimitedUses)) {
                // Widened before the negation, since the lowest int32 has no positive counterpart.
                hold_add(item->durability, -int64_t{n});
                if (item->durability <= 0) {
                    item->durability = 0;
                    if (!item->IsIndestructible()) item->flags |= Equipment::kBroken;
                    Remove();
                }
            }
    ChanceToBreak(d.child("chance_to_break").get_percent_or(0.0));
}

void Passive::ChanceToBreak(double chance) {
    if (chance <= 0 || linked_item_id < 0) return;
    const double luck = owner ? owner->luck_bonus : 0.0;
    // A chance of 0.25 breaks on a roll of 0.1 but not on 0.25. The roll precedes the item lookup,
    // so swapping them would change how many random numbers are drawn.
    if (random_luck_roll(luck, thread_random) >= chance) return;
    Equipment* item = equipped_linked_item(*this);
    if (!item) return;
    break_item(*item);
    Remove();
}

}  // namespace brennic::passives
