// The shop screen: a clip with up to six slots ("i0" to "i5"), the purse, a tooltip line in the
// keeper's speech bubble, the keeper who talks while the pointer is over an entry, and the way
// out. It sells a stock list rolled from the shop's definition (game/rules/shops) and hands what
// is bought over through BuyItem, which pays and saves in one commit. A treasure room is a chest
// that, once clicked and open, gives every entry out at once and leaves by itself.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/shops/ShopPurchase.h"
#include "game/view/shops/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Button;
class MenuPanel;
class Renderer;
class RukObject;
class Scene;
}  // namespace brennic

namespace brennic::swf {
class DisplayObject;
class MovieClip;
}  // namespace brennic::swf
namespace brennic::director {
class QuilDirector;
}  // namespace brennic::director
namespace brennic::dialogue {
class NPCDialogController;
}  // namespace brennic::dialogue

namespace brennic::shops {

class Shop : public DeriveComponentWithBoilerplate<Shop, Component, 1715> {
public:
    // The transition a bought level-up's screen comes in behind.
    static constexpr const char* kLevelUpTransition = director::kLevelUpTransition;
    // Seconds a finished treasure room waits before it leaves by itself.
    static constexpr double kTreasureLeaveSeconds = 3.0;
    // The tooltip kind of a buy button: the keeper speaks its name and description.
    static constexpr int32_t kNameAndDescriptionTooltip = 1;

    // Sets the shop of that name up, with a stock list to show (empty: rolled, unless keep_empty).
    // The definition must exist: the shop's scene checks that before it makes the shop.
    void init(std::string name, std::vector<ShopItem> stock, bool keep_empty);
    // Fills the screen; once per shop (a treasure room's clip calls it when the chest is open).
    void initShop();
    void update() override;

    // Shows one slot (with its icon rebuilt when asked); every slot and the exit's state.
    void refresh_shopitem(size_t index, bool icon);
    void refresh_shop();
    // A click on a slot's buy button.
    void try_buy(size_t index);
    // What a purchase asks of the screen: a bought level-up opens its screen for a cat.
    PurchaseHooks purchase_hooks();
    // The keeper says a line. A keeper with a dialogue script (an NPC's office) plays the script's
    // sequence of that name, the chapter's own variant (line + "_" + the chapter's id) first;
    // the stall's drawn keeper, or a script without it, shows `fallback` a moment, and says
    // nothing when it is empty.
    void keeper_say(const std::string& line, std::u16string fallback);
    void exit();

    Renderer* renderer = nullptr;
    MenuPanel* panel = nullptr;
    const RukObject* definition = nullptr;
    QuilDirector* campaign = nullptr;
    ShopState state;
    bool treasure_room = false;
    bool treasure_done = false;
    bool keep_empty = false;
    bool chest_open_pending = false;
    bool tooltips_enabled = true;
    bool filled = false;
    double leave_timer = 0.0;
    double luck = 0.0;
    // What the keeper last said, and how long more it stands over the tooltips.
    std::u16string keeper_line;
    double keeper_line_time = 0.0;
    std::vector<PooledHandle<Button>> buy_buttons;
    PooledHandle<Button> last_tooltip_button;
    // The frame of each slot's small mark of an item's kind; -1 where the slot shows none. The
    // slot's clips may be laid out again when it is shown, so every refresh puts the mark back.
    std::vector<int32_t> type_marks;

    // The frame label of the place the party is in (the tileset's "event_piece_frame"), which the
    // shop's scenery and its chest take.
    std::string place_frame() const;

private:
    // A new instance of the symbol in the place of the holder's child of that name; null when the
    // holder has no such child or the art no such symbol.
    swf::DisplayObject* instantiate_into(swf::MovieClip* holder, const std::string& child, const std::string& symbol);
    std::u16string display_name_of(ShopItem& entry);
    // The talking keeper of the shop's scene (else of the shared scene); null for a drawn one.
    dialogue::NPCDialogController* keeper() const;
    // What the pointer is over, said through the keeper's "tooltip" and "hide_text" sequences.
    void speak_tooltip(dialogue::NPCDialogController& keeper, Button* focus, bool on_entry);
    // Keyboard and pad moves between the slots and to the exit, from the definition's "button_nav".
    void link_buttons();
    void leave(const char* transition);
};

// The shop scene's set-up, as the director opens it from a shop node: the screen's camera and
// sounds, the reverb, and the shop itself. A name the content has no shop for is warned of by
// name, and the party goes back to the map with nothing (null is returned). `debug` is the
// developer's shop test (see ShopScene).
Component* open_shop_scene(QuilDirector& director, Scene& scene, const std::string& name, bool debug = false);

}  // namespace brennic::shops
