// The player's action bar in battle: twenty card buttons on the clip "CombatMenu" (move, attack,
// four spells and a bonus spell, five items, seven passives and the end of the turn). The player's
// brain hands it one option per button to fill; the bar dresses each button as a card, decides
// every frame which buttons are usable, marks the ability being aimed, shows the hovered button's
// tooltip and slides in and out. A click runs the option's own action.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/UtilComponents/Animation/Tween.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/view/battleui/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Button;
class ButtonManager;
class Renderer;
}  // namespace brennic
namespace brennic::swf {
class DisplayObject;
}  // namespace brennic::swf
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::battleui {

class ToolTip;

// Eases with a short overshoot at the end, and with a short dip at the start.
double ease_out_back(double t);
double ease_in_back(double t);

// Fills a card clip's children from an ability, a passive at a level, or a worn item (and lists
// the item's active set bonuses). Missing children are skipped; cheap enough for every frame.
void DressAbilityCard(Ability* ability, swf::DisplayObject* card);
struct PassiveLevel {
    std::string name;
    int32_t level = 1;
};
// The passive's name is written for `cat` (null: for no cat in particular). The card takes its
// class's colours from the director's materials; without a director it keeps the ones it has.
void DressPassiveCard(PassiveLevel passive, swf::DisplayObject* card, const cats::CatData* cat = nullptr, Director* director = nullptr);
// An icon clip at the frame of its label, else at "unknown" with the name written on it.
void DressIconFrame(swf::DisplayObject* icon, const std::string& label, const std::u16string& name);
// The label of a passive's picture at a level: its level's "icon", else its own, else its name.
std::string PassiveIconLabel(const PassiveLevel& passive);
void DressItemCard(int64_t item_id, Character* character, swf::DisplayObject* card, std::vector<std::string>& active_sets);

class CombatMenu : public DeriveComponentWithBoilerplate<CombatMenu, Component, 544> {
public:
    enum ContentKind : int32_t { ContentEmpty = 0, ContentAbility = 1, ContentPassive = 2, ContentItem = 3 };
    struct SecondaryTooltip {
        std::string key;
        std::u16string title, text;
    };
    struct ButtonContent {
        int32_t kind = ContentEmpty;
        Ability* ability = nullptr;
        const PassiveEntryRecord* passive = nullptr;
        int64_t item_id = -1;
        std::string key;
        std::vector<SecondaryTooltip> secondary;
    };
    // The button names in creation order.
    static const std::vector<std::string>& button_names();
    // The frame label of the bar for the buttons the options name.
    static std::string layout_label(const std::vector<std::string>& named);

    int32_t update_priority() const override { return 0; }
    ~CombatMenu() override;
    void init();
    void show(std::vector<ActionBarOption> options, Character* character);
    // The gamepad's way between the cards, by direction (0 right, 1 up, 2 left, 3 down, 4 next,
    // 5 previous) from the current card; null leaves it to the button manager's own links.
    Button* navigate(int32_t direction, Button* current, ButtonManager* manager);
    void link_buttons();
    // The passive cards' links, which follow where the shown bar's frame puts them.
    void link_passives(const std::vector<std::string>& named);
    void hide();
    void update() override;

    bool any_button_active() const;
    Ability* focused_ability() const;
    // The passive entry of the card in focus, found as `focused_ability` finds its card; null
    // when that card holds no passive or no card is in focus.
    const PassiveEntryRecord* focused_passive() const;
    Button* casting_button() const;
    const ButtonContent& content_of(const Button* b) const;
    Button* button(const std::string& name) const;

    ButtonContent default_content;
    Renderer* menu_renderer = nullptr;
    Renderer* background_renderer = nullptr;
    Ability* idle_ability = nullptr;
    Ability* casting_ability = nullptr;
    TweenManager tweens;
    std::vector<PooledHandle<Button>> buttons;
    std::map<std::string, PooledHandle<Button>> buttons_by_name;
    PooledHandle<Character> character;
    std::vector<ButtonContent> contents;
    // Per button (by position in `buttons`): its content record, -1 for none.
    std::vector<int32_t> content_index;
    bool shown = false;
    bool end_turn_hint = false;
    // A tutorial keeps the end of the turn's card plain until its lesson reaches it.
    bool hide_end_turn_hint = false;
    bool end_turn_locked = false;
    // Set as the player ends a turn: at the next show the gamepad's cursor goes to the walk's
    // card; a mouse that moves first clears it.
    bool focus_move_on_show = false;
    // The bar's slide: its y offset in screen pixels, 0 shown and 300 hidden.
    double slide_y = 300.0;

private:
    // The first card held down, else under the pointer, else hovered; null for none.
    const Button* focused_button() const;
    void tween_to(double* value, int32_t target, EasingFunction easing);
    void refresh_tooltip();
    // The value the running slide drives and where it ends.
    const double* sliding_value_ = nullptr;
    double slide_end_ = 0.0;
};

// The player's brain's bar in the running game: the battle scene's combat menu.
class CombatMenuBar : public ActionBar {
public:
    void show(PlayerBrain& brain, std::vector<ActionBarOption> options) override;
    void hide(PlayerBrain& brain) override;
    // The end of the turn's card lights up when nothing else can be used.
    void nothing_usable(PlayerBrain& brain, bool none) override;
    void set_previewed(PlayerBrain& brain, Ability* ability) override;
    void set_selected(PlayerBrain& brain, Ability* ability) override;
    void ability_replaced(PlayerBrain& brain, Ability* old_ability, Ability* new_ability) override;
};

}  // namespace brennic::battleui
