// The screen of a cat's level-up: the cat on its class's ring, the title with the stat its class
// gave it, four choice cards and the reroll button. The offer (what is drawn and what taking a
// card does) is the rules' LevelUpOffer; this screen shows it and, once a card is taken, closes
// behind a swipe and hands back to its opener (or, without one, to the adventure map).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/Events.h"
#include "game/rules/cats/LevelUpOffer.h"
#include "game/view/battleui/Uses.h"

namespace brennic {
class Animator;
class Shell;
class Button;
class MenuPanel;
class Renderer;
}  // namespace brennic

namespace brennic::swf {
class DisplayObject;
class MovieClip;
}  // namespace brennic::swf

namespace brennic::cats {
class CatData;
class CatParts;
}  // namespace brennic::cats

namespace brennic::battleui {

class LevelUpScreen : public DeriveComponentWithBoilerplate<LevelUpScreen, Component, 1213> {
public:
    static constexpr int32_t kCards = 4;

    LevelUpScreen();

    // Raises the cat's level and shows its offer; `on_done` (may be empty) runs once the screen
    // has closed. The cat must outlive the screen.
    void init(cats::CatData* cat, std::function<void()> on_done, cats::LevelUpRun run);
    // Takes the shown option of a card (0-3).
    void select_option(int32_t card);
    void Reroll();
    // Leaves behind the out-transition; waits for a running transition to end first.
    void close();
    // While the tutorial guide talks, the cards wait and the pointer stands off the screen; a card
    // or the reroll may be what the guide waits for.
    void early_update() override;
    void end() override;
    void OnTutorialNotify(const char* name);
    // The pane's movie hands over the spot where the preview cat stands: the spot is emptied and
    // draws the cat, which then turns to face the player.
    void initCharacterPlaceholder(swf::MovieClip* spot);
    // Fills a card: its plate, the picture of what it gives on the disc of its class, its texts
    // and its tooltip. An ability option's name and description become those of the ability as
    // the cat would have it.
    void SetupOptionCard(Button* button, cats::LevelUpOption& option, int32_t card);

    cats::CatData* cat = nullptr;
    cats::CatParts* cat_parts = nullptr;
    MenuPanel* pane = nullptr;
    // The preview cat's own figure: hidden itself, drawn where the pane's spot stands.
    Renderer* cat_renderer = nullptr;
    Animator* cat_animator = nullptr;
    cats::LevelUpOffer offer;
    std::function<void()> on_done;
    bool closing = false;
    bool close_pending = false;
    // Whether this screen holds the music controller, and parked the game controls' pointer.
    bool holds_music = false;
    bool parked_pointer = false;
    EventListener notify_listener;

private:
    struct CardPicture {
        std::string symbol, label, klass = "Colorless";
        std::u16string name;
        std::shared_ptr<const items::Equipment> item;
        // What this card's option put in the card's clip, told apart from an earlier option's.
        const swf::DisplayObject* placed_icon = nullptr;
        const swf::DisplayObject* placed_item = nullptr;
    };
    static void show_card_picture(swf::DisplayObject* card, CardPicture& picture, Shell* art);
    void bind_cards();
    void show_rerolls();
    void release_music();
    void finish();
};

}  // namespace brennic::battleui
