/*
 * Turns a battle's rewards into frame numbers and rarity labels for the victory screen, computing
 * plain values and leaving the display itself untouched.
 */
#include "game/rules/battlefield/VictoryScreen.h"

#include <algorithm>

#include "game/rules/cats/CatEffects.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlefield {

int32_t reward_tier(int32_t amount) {
    if (amount >= 10) return 3;
    if (amount >= 5) return 2;
    if (amount >= 1) return 1;
    return 0;
}

std::string item_rarity(const std::string& item) {
    const RukObject& rarity = cats::item_definition(item).child("rarity");
    return rarity.get_string_or("");
}

VictorySlotDisplays victory_slot_displays(int32_t coins, int32_t food, const std::vector<std::string>& items) {
    VictorySlotDisplays out;
    out.coin_frame = reward_tier(coins);
    out.food_frame = reward_tier(food);
    // Capped at 2, matching the two labels below: a third item changes neither the frame nor a
    // label.
    out.item_frame = static_cast<int32_t>(std::min<size_t>(items.size(), 2));
    if (!items.empty()) out.first_slots_label = item_rarity(items[0]);
    if (items.size() >= 2) out.third_slot_label = item_rarity(items[1]);
    return out;
}

// Stops at the smaller of the two counts, never below 0: 5 frames and 7 items give 5, and a
// negative frame count gives 0.
int32_t victory_rewards_frame(int32_t frame_count, size_t item_count) {
    const int64_t items = static_cast<int64_t>(std::min<size_t>(item_count, INT32_MAX));
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(frame_count, items)));
}

}  // namespace brennic::battlefield
