// What the victory screen shows: the texts and luck icons of its display objects, found by their
// instance names, and the frames its reward slots go to. The screen's clip is the art's; these
// rules say what each named part of it gets, and the view applies that to the clip.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brennic::battlefield {

class Level;

// What the victory screen's text callbacks are handed when the screen starts.
struct VictoryTextCapture {
    int32_t rounds = 0;
    // The round luck as shown: the round luck + 8.
    int32_t round_luck = 0;
    const Level* level = nullptr;
    // Minus the level's runaway penalty.
    int32_t runaway_luck = 0;
};

// The kinds of display object the text pass tells apart.
enum class VictoryObjectKind { Text, Clip, Other };

// What one display object of the victory clip gets. Unset parts leave it as it is.
struct VictoryFill {
    std::optional<std::u16string> text;
    std::optional<int32_t> restart_frame;
    bool hide = false;
};

// 0 below 1, 1 from 1, 2 from 5, 3 from 10: the frame of a coin or food result slot.
int32_t reward_tier(int32_t amount);

// The frames of "SetVictorySlotDisplays": the coin, food and item result slots, and the rarity
// labels of the item slots (empty where the slot is left alone).
struct VictorySlotDisplays {
    int32_t coin_frame = 0;
    int32_t food_frame = 0;
    int32_t item_frame = 0;
    // "slot_item0" and "slot_item1": the first item's rarity.
    std::string first_slots_label;
    // "slot_item2": the second item's rarity.
    std::string third_slot_label;
};

// The rarity name of an item's definition ("" when it has none).
std::string item_rarity(const std::string& item);
VictorySlotDisplays victory_slot_displays(int32_t coins, int32_t food, const std::vector<std::string>& items);

// "SetVictoryRewards": the frame the rewards clip stops at.
int32_t victory_rewards_frame(int32_t frame_count, size_t item_count);

}  // namespace brennic::battlefield
