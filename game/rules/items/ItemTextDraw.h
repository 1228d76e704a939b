// The draws a new item's "str_aux_initialize" needs from the running campaign: a class or
// copyable skill, a disorder, a trinket. The campaign puts its own here for this thread while it
// is the thread's game; without it the item keeps its definition's text.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace brennic::items {

struct ItemTextDraw {
    // The game (`cats::current_cat_game()`) the draw belongs to: another game made current
    // over it does not draw from this campaign.
    const void* game = nullptr;
    // The text for the initialiser's name, or nothing when the campaign has no such draw.
    std::function<std::optional<std::string>(const std::string& how)> draw;
};

// This thread's draw.
ItemTextDraw& item_text_draw();

}  // namespace brennic::items
