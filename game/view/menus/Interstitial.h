// What happened in the night, card by card: each card is a full-screen movie "Interstitial" in
// a scene of its own with one or two pages of text, the cats involved and an OK button; a
// queue shows its cards one after the other, joined by transitions, then its cutscenes, then
// runs its completion. A player who keeps clicking OK within half a second of each card on a
// long night gets the rest of it played by itself, quickly and silently.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/cats/CatData.h"
#include "game/view/menus/Uses.h"

namespace brennic {
class Animator;
class Director;
class MenuPanel;
class Renderer;
namespace swf {
class MovieClip;
}
}  // namespace brennic
namespace brennic::cats {
class CatParts;
}
namespace brennic::house {
struct DayEnd;
struct NightEvent;
}  // namespace brennic::house

namespace brennic::menus {

struct Interstitial {
    std::string animation;
    // Played from the loop point on; empty: none.
    std::string loop_animation;
    // The frame the card's "bg" and "fg" clips show.
    std::string frame_label;
    std::u16string text;
    // Empty: the card has one page.
    std::u16string second_text;
    bool flag = false;
    // Cats whose voice set asks for it keep quiet on this card.
    bool explicit_scenario = false;
    std::vector<int64_t> cat_ids;
    // The cats as they were before the night's event and after it; empty: the cat database's.
    std::vector<cats::CatData> cats_before;
    std::vector<cats::CatData> cats_after;
    // At the loop point the drawn cats become their "after" selves.
    bool swap_cats = false;
};

struct InterstitialQueue {
    std::vector<Interstitial> interstitials;
    // Played after the cards, the first list first.
    std::vector<std::string> cutscenes;
    std::vector<std::string> late_cutscenes;
    std::function<void()> done;
    bool flag_a = false;
    bool flag_b = false;
    // 3 while a card shows, 4 while a cutscene of the first list plays, 5 of the second.
    int32_t stage = 0;
};

// Shows the queue's next card or cutscene, or runs its completion when nothing is left.
void DoInterstitialsInternal(Director& director, InterstitialQueue queue);

// The card of one event of the night.
Interstitial night_card(const house::NightEvent& event);
// The night's cards and the cutscenes after them, as ending a day gave them; `night` is the
// ending house's night flag. Sets the cards' shared counter and their quick mode for this night.
InterstitialQueue night_queue(const house::DayEnd& end, bool night, std::function<void()> done);

class InterstitialScene : public DeriveComponentWithBoilerplate<InterstitialScene, Component, 1156> {
public:
    // OK presses in a row that came within half a second of their card; and whether this night
    // is long enough to go fast (set by whoever starts a night of more than ten cards).
    static int32_t quick_ok_count;
    static bool fast_interstitials;
    static bool fast_mode() { return fast_interstitials && quick_ok_count >= 5; }

    void init(Interstitial card, std::function<void()> continuation, std::string closing_transition);
    void update() override;
    void close();
    // The card's second phase: the second page, the cats after the event, the loop animation.
    void OnLoopPoint(swf::MovieClip* clip, const std::string& label);
    void press_ok(int32_t captured_count);

    Renderer* renderer = nullptr;
    MenuPanel* panel = nullptr;
    Animator* animator = nullptr;
    std::function<void()> done;
    Interstitial data;
    bool on_last_page = true;
    double timer = 0.5;
    int32_t updates = 0;
    std::vector<cats::CatParts*> cat_views;
    std::string transition = "CircleTransition";

private:
    void advance_page();
    void show_busy_button();
    cats::CatParts* draw_cat(size_t index, const cats::CatData* cat);
};

}  // namespace brennic::menus
