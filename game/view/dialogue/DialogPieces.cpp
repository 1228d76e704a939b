/*
 * Carries out the single pieces of a character's dialogue script, from poses, spoken lines and
 * waits to sounds, jumps to other sequences and changes to the campaign. A table at the end ties
 * each piece's key to the form its value must have and to its functions for the start, the frames
 * and the end test. find_piece_kind looks a key up, check_piece_value tests the script's value
 * against the entry, and the entry's functions then work on the NPCDialogController they are
 * handed. They keep no state of their own: whatever must last from one call to the next, such as
 * the awaited event, the remaining delay or the picked quest item, lives in that controller.
 * Pieces therefore build on earlier ones: "gather_questitem_info" has to run before the lines and
 * rewards that use its item.
 */
#include "game/view/dialogue/DialogPieces.h"
#include "game/view/dialogue/Uses.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/dialogue/DialogController.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/dialogue/TutorialDrivers.h"
#include "game/view/house/House.h"
#include "game/view/menus/Prompts.h"
#include "game/view/menus/SwfCutscene.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/npcs/NPCOffice.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "util/core/HeldWait.h"

namespace brennic::dialogue {

namespace {

using Controller = NPCDialogController;

// Changes only the ASCII letters, so the bytes of any other UTF-8 character pass through untouched
// and the result does not depend on the locale.
std::string lower_case(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// A controller without controls counts as not pressed, so a waiting line then goes on only through
// fast_forward.
bool select_pressed(const Controller& c) { return c.controls != nullptr && c.controls->select.just_pressed(); }

// Touches the visibility bit alone and keeps the clip's other display flags. A character clip
// without a "marker" child is left as it is.
void show_marker(Controller& c, bool shown) {
    if (swf::DisplayObject* marker = c.named_child("marker")) {
        if (shown)
            marker->display_flags |= swf::kVisible;
        else
            marker->display_flags &= static_cast<uint8_t>(~swf::kVisible);
    }
}

// Null without a director or a live campaign. The pieces that change the campaign test for it and
// then do nothing, so a script can also run where no campaign exists.
director::QuilDirector* campaign(const Controller& c) {
    return c.director != nullptr ? director::QuilDirector::live(*c.director) : nullptr;
}

// --- poses -------------------------------------------------------------------------------------

// The bubble is still open: it closes first, and the character stops talking meanwhile.
bool close_bubble_first(Controller& c) {
    // False means there is nothing left to close and the caller may go on at once, which also
    // holds for a clip that has no bubble.
    if (c.bubble() == nullptr || c.bubble_closed()) return false;
    // Runs again on each frame until the bubble is closed, because set_state_frame repeats the
    // whole test.
    c.play_bubble();
    if (c.dialog_controller != nullptr) c.dialog_controller->typing = false;
    return true;
}

// The requested state is read back from the animator after the call instead of being worked out
// from the label, so set_state_done compares against what the animator really took on.
void request_state(Controller& c, const std::string& label) {
    if (c.animator == nullptr) return;
    c.animator->set_state_with_animation(c.state_of_label(label), label, "_DEFAULT");
    c.requested_state = c.animator->requested;
}

// With the bubble open the pose is only noted as outstanding through bubble_closing, and
// set_state_frame asks for it later. The name of the speaker changes right away in both cases.
void set_state_begin(Controller& c, const RukObject& v) {
    const std::string label = piece_text(v);
    c.bubble_closing = close_bubble_first(c);
    if (!c.bubble_closing) request_state(c, label);
    c.npc_name = npc_name_from_label(label, c.npc_name);
}

// Works only while the pose is held back by the bubble. In the frame that finds the bubble closed
// it clears the flag and requests the pose, so the request is made once.
void set_state_frame(Controller& c, const RukObject& v) {
    if (!c.bubble_closing) return;
    c.bubble_closing = close_bubble_first(c);
    if (!c.bubble_closing) request_state(c, piece_text(v));
}

// The bubble test has to come first: until the bubble has closed the pose has not been requested,
// and the animator would still be at rest in the old one and look finished.
bool set_state_done(const Controller& c, const RukObject&) {
    if (c.bubble_closing) return false;
    const Animator* a = c.animator;
    // A character without a picture (a headless battle, art that lacks the clip) has no pose to
    // wait for.
    if (a == nullptr || a->get_target() == nullptr) return true;
    // Being in the requested state is not enough: a running, queued or pending change would still
    // move the character out of it, so all of them must be over as well.
    return !a->running.active && !a->queued.active && !a->has_pending_change() && a->current == c.requested_state;
}

// Changes who is speaking without touching the pose. A label that matches no known character keeps
// the present name.
void set_npc_voice_begin(Controller& c, const RukObject& v) { c.npc_name = npc_name_from_label(piece_text(v), c.npc_name); }

// The mood is a frame label of the "character" child. If that child is missing or is no movie
// clip, the piece has no effect.
void set_mood_begin(Controller& c, const RukObject& v) {
    if (auto* character = dynamic_cast<swf::MovieClip*>(c.named_child("character"))) character->gotoAndStopLabel(piece_text(v));
}

// --- lines -------------------------------------------------------------------------------------

void prepare_line(Controller& c, const std::string& key, bool tooltip) {
    // Fills in all the placeholders first and looks the line up last, so that the text is fetched
    // with the values of this cat, this quest and this campaign already in place.
    c.tooltip_line = tooltip;
    StringsDatabase& db = strings_database();
    // The placeholders are global: a line about no cat must not name the cat another screen
    // named last.
    if (c.current_cat != nullptr)
        cats::set_cat_text_replacements(*c.current_cat, "");
    else
        cats::set_unknown_cat_text_replacements();
    if (c.controls != nullptr) c.controls->SetLocalizationReplacements();
    // The organ's name can come from the player's platform name (see set_organ_name_begin), so
    // characters that mean something in the text markup are escaped before it goes into a line.
    if (director::QuilDirector* d = campaign(c); d != nullptr && d->progression != nullptr)
        db.set_static_replacement_utf8("{organname}", swf::escape_markup(d->progression->organ_name));
    // Either a picked item or a known destination is enough to set the quest placeholders. The
    // reward is the number listed for the destination, or 100 where the list has none: an entry of
    // 150 reads "150", a missing one "100".
    if (c.quest_item_id >= 0 || !c.destination_key.empty()) {
        const RukObject& pay = director::NPCFavor::FavorData().child("beanies_questinfo").child("destinations").child(c.destination_key);
        db.set_static_replacement_utf8("{questreward}", std::to_string(pay.type == RukObject::Type::Number ? pay.get_int_or(100) : 100));
        // A chapter without an entry in the name list falls back to its own key, which is then
        // looked up as a text key.
        const RukObject& chapter = content::spawn_content().chapter_id_enum.child("chapter_names").child(c.destination_key);
        db.set_static_replacement(u"{questdestination}", db.get_text(chapter.get_string_or(c.destination_key)));
    }
    // The item's shown name is a text key when its definition holds a string or a number.
    // Otherwise the internal item name itself goes into the line, so the placeholder is not left
    // without a value.
    if (!c.quest_item_name.empty()) {
        const RukObject& shown = cats::item_definition(c.quest_item_name).child("name");
        const bool text = shown.type == RukObject::Type::String || shown.type == RukObject::Type::Number;
        db.set_static_replacement(u"{questitemname}", text ? db.get_text(shown.get_string_or("")) : utf8_to_wide(c.quest_item_name));
    }
    std::string chosen = key;
    // A line may have a second wording for the gamepad: "HELLO" becomes "HELLO_GAMEPAD" in gamepad
    // mode, but only if that text exists. The stored line key is the chosen one, suffix included.
    if (c.controls != nullptr && c.controls->IsGamepadMode() && db.has_text(key + "_GAMEPAD")) chosen = key + "_GAMEPAD";
    c.current_line = db.get_text(chosen);
    c.current_line_key = chosen;
    c.ShowDialogText();
}

bool bubble_open(const Controller& c) {
    // A clip without a bubble still talks: its line counts as open.
    swf::MovieClip* b = c.bubble();
    // Only the label "open" counts, so a bubble still on its way there holds the line back in
    // line_frame.
    return b == nullptr || b->currentLabel() == "open";
}

// An empty text is a piece of its own kind: it says nothing and closes the bubble. For a real line
// the text is prepared before the bubble is set moving.
void line_begin(Controller& c, const RukObject& v, bool tooltip) {
    const std::string key = piece_text(v);
    if (key.empty()) {
        if (!c.bubble_closed()) c.play_bubble();
        return;
    }
    prepare_line(c, key, tooltip);
    // The same play_bubble call serves both directions: here it takes the bubble towards open, and
    // in the empty case above towards closed.
    if (!bubble_open(c)) c.play_bubble();
}

// The checks form a fixed order: close for an empty text, else wait for the open bubble, else let
// the typing end, and only then pass on or wait for the player. Each stage returns early, so one
// frame handles one stage.
void line_frame(Controller& c, const RukObject& v, bool pass_when_shown) {
    if (piece_text(v).empty()) {
        if (!c.bubble_closed()) c.play_bubble();
        return;
    }
    if (!bubble_open(c)) {
        c.play_bubble();
        return;
    }
    // Read once per frame and used for two things: hurrying a line that still types, or leaving
    // one that is already complete.
    const bool go_on = c.fast_forward || select_pressed(c);
    DialogController* line = c.dialog_controller;
    if (line != nullptr && line->typing) {
        // Hurried, the line types on ten times as fast and still speaks: the player hears it end.
        if (go_on) line->fast = true;
        // Returning here keeps one press from doing both jobs. The press that hurries the line
        // does not also dismiss it; leaving the finished line takes another press, or fast_forward
        // still being set.
        return;
    }
    // Lines that pass by themselves end in the first frame that finds the typing over, without the
    // marker and without a press.
    if (pass_when_shown) {
        c.piece_complete = true;
        return;
    }
    show_marker(c, true);
    if (go_on) c.piece_complete = true;
}

// An empty line is over when the bubble has closed, since line_frame returns before it could set
// piece_complete for it.
bool line_done(const Controller& c, const RukObject& v) {
    if (piece_text(v).empty()) return c.bubble_closed();
    return c.piece_complete;
}

// The three kinds of line share line_begin and line_frame and differ in two switches: "dialog"
// waits for the player, "dialog_and_autopass" goes on by itself, and "tooltip_dialog" goes on by
// itself and marks its line as a tooltip.
void dialog_begin(Controller& c, const RukObject& v) { line_begin(c, v, false); }
void dialog_frame(Controller& c, const RukObject& v) { line_frame(c, v, false); }
void autopass_frame(Controller& c, const RukObject& v) { line_frame(c, v, true); }
void tooltip_begin(Controller& c, const RukObject& v) { line_begin(c, v, true); }

// --- waits -------------------------------------------------------------------------------------

void wait_for_begin(Controller& c, const RukObject& v) {
    // The wait lasts as long as awaited_event still equals the piece's text, so it has to be set
    // here before wait_for_done is first asked.
    c.awaited_event = piece_text(v);
    if (c.awaited_event != "action_selected" || c.director == nullptr) return;
    // The player chooses anew: what the battle had planned for the turn is forgotten.
    CombatTutorialDriver* driver = first_combat_driver(*c.director);
    // Each link from the battle's driver to the acting character may be missing, and then nothing
    // is cleared. The type test before the cast below is what makes the cast valid, because a
    // character can also have a brain of another kind.
    battlefield::TurnControl* control = driver != nullptr ? driver->FindSceneComponent<battlefield::TurnControl>() : nullptr;
    Character* acting = control != nullptr ? control->current_character : nullptr;
    if (acting != nullptr && acting->brain != nullptr && acting->brain->has_type(ai::PlayerBrain::kTypeId))
        static_cast<ai::PlayerBrain*>(acting->brain)->ClearPlannedAction();
}

void wait_for_frame(Controller& c, const RukObject& v) {
    // The marker appears only when the player is expected to click; other events are waited for
    // without a sign.
    if (piece_text(v) == "click") show_marker(c, true);
}

// Ends on any change of awaited_event, whether it was cleared or replaced by another event.
bool wait_for_done(const Controller& c, const RukObject& v) { return c.awaited_event != piece_text(v); }

// A value that is not a number counts as 0. The script's path goes along to name the place the
// wait comes from.
void delay_begin(Controller& c, const RukObject& v) {
    c.delay = held_wait_seconds(v.get_number_or(0.0), c.script_path() + ": \"delay\"");
}
// Counts down in scaled time. With 0.5 left and 0.016 a frame, the 32nd frame takes it below zero
// and delay_done lets the script go on.
void delay_frame(Controller& c, const RukObject&) { c.delay -= c.scaled_dt(); }
bool delay_done(const Controller& c, const RukObject&) { return c.delay <= 0.0; }

// The end test of "wait_for_cancel": the piece does not finish by itself, so the script has to be
// taken off it by something else.
bool never(const Controller&, const RukObject&) { return false; }

// --- controls and flags ------------------------------------------------------------------------

void nothing(Controller&, const RukObject&) {}
// Locking or unlocking the controls sets the mouse flag along with them, while "lock_mouse" and
// "unlock_mouse" change the flag alone. A script that wants locked controls with a free mouse must
// therefore put "unlock_mouse" after "lock_controls".
void lock_controls_begin(Controller& c, const RukObject&) {
    c.LockControls();
    c.mouse_unlocked = false;
}
void unlock_controls_begin(Controller& c, const RukObject&) {
    c.UnlockControls();
    c.mouse_unlocked = true;
}
void lock_mouse_begin(Controller& c, const RukObject&) { c.mouse_unlocked = false; }
void unlock_mouse_begin(Controller& c, const RukObject&) { c.mouse_unlocked = true; }
void get_token_begin(Controller& c, const RukObject& v) { c.AddFlag(piece_text(v)); }
void clear_token_begin(Controller& c, const RukObject& v) { c.ClearFlag(piece_text(v)); }
// Anything but a yes/no value turns cancelling off.
void cancelable_begin(Controller& c, const RukObject& v) { c.cancelable = v.get_bool_or(false); }

// --- sound and shake ---------------------------------------------------------------------------

void sfx_begin(Controller& c, const RukObject& v) {
    if (AudioSource* source = c.GetOrAddComponent<AudioSource>()) source->play_sound_event(piece_text(v), 1.0, 1.0, 0.0, false);
}

// Takes a list of duration and amplitude or a single number. [0.5, 8] shakes for 0.5 with
// amplitude 8, and a second entry that is no number gives amplitude 5. A lone 0.5 serves as both
// duration and amplitude.
void screenshake_begin(Controller& c, const RukObject& v) {
    const bool pair = v.type == RukObject::Type::Array || v.type == RukObject::Type::Object;
    const double duration = pair ? v.item(0).get_number_or(0.0) : v.get_number_or(0.0);
    const double amplitude = pair ? v.item(1).get_number_or(5.0) : duration;
    if (auto* shake = c.GetOrAddComponent<battlefield::ScreenShake>()) shake->request(duration, amplitude);
}

// --- other sequences ---------------------------------------------------------------------------

void request_cat_info_begin(Controller& c, const RukObject& v) {
    // Picks the cat the next lines are about. Any other word, or no house tutorial, clears it, and
    // prepare_line then uses the replacements for an unknown cat.
    const std::string which = piece_text(v);
    HouseTutorialDriver* house = c.director != nullptr ? first_house_driver(*c.director) : nullptr;
    if (house != nullptr && which == "kitten")
        c.current_cat = house->kitten;
    else if (house != nullptr && which == "stray")
        c.current_cat = house->stray;
    else
        c.current_cat = nullptr;
}

// Counts the telling before the jump. do_random_sequence_begin reads the same counts, so a
// sequence told directly also becomes less likely to be drawn there.
void do_sequence_begin(Controller& c, const RukObject& v) {
    const std::string name = piece_text(v);
    c.count_sequence(name);
    c.start_from_piece(name);
}

void do_random_sequence_begin(Controller& c, const RukObject& v) {
    std::vector<std::string> names;
    for (const RukObject& entry : v) names.push_back(piece_text(entry));
    // The least told of them, one drawn among equals: the character does not repeat itself
    // while it has something it said less often.
    int64_t lowest = 0;
    std::vector<std::string> least;
    // One pass finds the lowest count and collects its names. With counts A 2, B 1, C 1, the list
    // is first A, then B clears it and takes over, then C joins, which leaves B and C for the
    // draw.
    for (const std::string& name : names) {
        const int64_t count = c.sequence_count(name);
        // The empty list stands for "no lowest yet", so the first name is taken whatever its count
        // and the starting 0 is not mistaken for a real one.
        if (least.empty() || count < lowest) {
            lowest = count;
            least.clear();
        }
        if (count == lowest) least.push_back(name);
    }
    std::string chosen;
    if (!least.empty()) {
        // Drawn from the visual generator, so the choice of a line does not use up numbers of
        // thread_random, which decides the furniture gift below.
        const double u = random_unit(thread_visual_random);
        // Three names and a draw of 0.7 give 2.1, so index 2. The upper bound keeps the index
        // inside the list should the product reach its size.
        chosen = least[std::min(least.size() - 1, static_cast<size_t>(u * static_cast<double>(least.size())))];
    }
    c.count_sequence(chosen);
    c.start_from_piece(chosen);
}

// Prefers a sequence written for the quest item: base "Done" and item "Lamp" look for "Done_Lamp"
// and fall back to "Done_Generic". The item's name comes from an earlier "gather_questitem_info".
// Unlike the other jumps, this one is not counted.
void do_sidequest_sequence_begin(Controller& c, const RukObject& v) {
    const std::string base = piece_text(v);
    const std::string own = base + "_" + c.quest_item_name;
    c.start_from_piece(!c.quest_item_name.empty() && c.HasSequence(own) ? own : base + "_Generic");
}

void play_cutscene_begin(Controller& c, const RukObject& v) {
    // Set before the cutscene is started, so a completion reported during the call itself is not
    // overwritten afterwards.
    c.awaited_event = "cutscene_complete";
    if (c.director == nullptr) return;
    if (auto* music = c.FindOrCreateSharedComponent<music::QuilsicController>()) {
        // Fades the music's filter out for the film. The two music pieces further down set the mix
        // target again for what plays later.
        music->filter_mix_target = 0.0f;
        music->filter_mix_speed = 0.5;
    }
    // The callback holds a handle instead of a bare pointer because the controller may be gone by
    // the time the cutscene ends; the handle then yields null and nothing is called.
    const PooledHandle<NPCDialogController> self(&c);
    menus::SwfCutscene::PlayCutscene(
        *c.director, piece_text(v),
        [self] {
            if (NPCDialogController* s = self.get()) s->TryCompleteWait("cutscene_complete");
        },
        {}, true, false);
}

bool play_cutscene_done(const Controller& c, const RukObject&) { return c.awaited_event != "cutscene_complete"; }

// --- the battle's tutorial ---------------------------------------------------------------------

void reset_turn_begin(Controller& c, const RukObject& v) {
    // Outside a battle tutorial there is no driver and the piece passes without effect;
    // "force_current_cat_use_ability" behaves the same way.
    if (CombatTutorialDriver* driver = c.director != nullptr ? first_combat_driver(*c.director) : nullptr)
        driver->ResetTurn(piece_text(v));
}

void force_ability_begin(Controller& c, const RukObject& v) {
    if (CombatTutorialDriver* driver = c.director != nullptr ? first_combat_driver(*c.director) : nullptr)
        driver->ForceCurrentCatUseAbility(piece_text(v));
}

// --- the campaign ------------------------------------------------------------------------------

void autosave_begin(Controller& c, const RukObject& v) {
    director::QuilDirector* d = campaign(c);
    if (d == nullptr || c.director == nullptr) return;
    // "adventure" and "house" save only while their scene, the map or the house, is live.
    // "housebossprep" saves the adventure without such a condition. Any other word saves nothing.
    const std::string where = piece_text(v);
    if (where == "adventure" && c.director->GetLiveScene("Map") != nullptr) d->SaveAdventure();
    if (where == "housebossprep") d->SaveAdventure();
    if (where == "house" && c.director->GetLiveScene("House") != nullptr) d->SaveAtHouse();
}

// The record of the character a script's piece names, with the keys the progression entries take
// ("Jack", "babyjack", "OrganGrinder"); null, reported with the script, when it names none.
director::GlobalProgressionData::NpcProgress* npc_of_piece(Controller& c, director::QuilDirector& d,
                                                          const std::string& key, const char* piece) {
    // The caller must have checked the progression already, since it is used here without a test.
    // A result of NPC_COUNT or above is no index into the records, so it ends in the report and
    // null.
    const director::NPC::NPC npc = director::NPC::string_to_npc(key, c.script_path() + ": \"" + piece + "\"");
    if (npc < director::NPC::NPC_COUNT) return &d.progression->npcs[size_t(npc)];
    c.report("\"" + std::string(piece) + "\" names no character: \"" + key + "\"");
    return nullptr;
}

void unlock_npc_begin(Controller& c, const RukObject& v) {
    director::QuilDirector* d = campaign(c);
    if (d == nullptr || d->progression == nullptr) return;
    if (director::GlobalProgressionData::NpcProgress* npc = npc_of_piece(c, *d, piece_text(v), "unlock_npc"))
        npc->unlocked = true;
}

// The NPC whose favour reward "get npc_reward" cashes in: the one the office (or shop) set the
// controller up for, not the voice the script names; a script may name none, and its reward would
// then wait for ever with the office's exit shut.
int32_t speaking_npc(Controller& c) {
    // NPC_COUNT stands for "nobody": a reward_kind below zero or past the last character gives it,
    // and get_begin then cashes nothing in.
    return c.reward_kind >= 0 && c.reward_kind < director::NPC::NPC_COUNT ? c.reward_kind : director::NPC::NPC_COUNT;
}

// The campaign's items in storage, the backpack and the trash.
template <class Visit> void for_each_item(director::QuilDirector& d, Visit visit) {
    // Without an inventory nothing is visited, so searches simply find nothing. The visitor gets
    // references into the containers themselves, and a pointer kept from them holds only as long
    // as those containers are not changed.
    if (d.inventory == nullptr) return;
    for (const auto* where : {&d.inventory->items.storage, &d.inventory->items.backpack, &d.inventory->items.trash})
        for (const auto& [id, item] : *where) visit(item);
}

// Several items can stand for one quest through their alias. An item whose definition has no text
// there goes by its own name.
std::string quest_alias(const items::Equipment& item) {
    const RukObject& alias = cats::item_definition(item.name).child("quest_item_alias");
    return alias.type == RukObject::Type::String ? alias.get_string_or(item.name) : item.name;
}

// "get": the speaking NPC's favour reward is cashed in, or Beanies' side quest is settled: the
// picked quest item handed in for its reward, or the lost quest closed.
void get_begin(Controller& c, const RukObject& v) {
    director::QuilDirector* d = campaign(c);
    if (d == nullptr || d->progression == nullptr) return;
    const std::string what = piece_text(v);
    if (what == "npc_reward") {
        if (const int32_t npc = speaking_npc(c); npc != director::NPC::NPC_COUNT) d->progression->CacheInReward(npc);
    } else if (what == "sidequest_reward") {
        const items::Equipment* picked = nullptr;
        for_each_item(*d, [&](const items::Equipment& item) {
            // The item is found again by the id that "gather_questitem_info" stored, not by name,
            // because two items may share a name.
            if (item.id == c.quest_item_id) picked = &item;
        });
        if (picked == nullptr) {
            c.report("\"get sidequest_reward\" without a quest item picked by \"gather_questitem_info\": nothing is handed in");
            return;
        }
        // Works on a copy, since the pointer leads into the inventory and completing the quest may
        // change the containers it points to.
        const items::Equipment item = *picked;
        d->progression->CompleteSideQuest(item);
        // The picked item is used up, so a later "get sidequest_reward" needs a new
        // "gather_questitem_info" first.
        c.quest_item_id = -1;
    } else if (what == "sidequest_fail") {
        // Closes the quest by the name that "gather_questitem_info fail" left behind.
        d->progression->CloseSideQuest(c.quest_item_name);
    } else {
        c.report("\"get\" gives \"npc_reward\", \"sidequest_reward\" or \"sidequest_fail\", not \"" + what + "\"");
    }
}

// The chapter the quest item was to be carried to; empty for an index the chapter list lacks.
std::string destination_of(const items::Equipment& item) {
    // With three chapters the indexes 0 to 2 give a name and 3 gives the empty text, which makes
    // the reward in prepare_line fall back to 100.
    const auto& chapters = content::spawn_content().chapter_names;
    return item.hint_destination < chapters.size() ? chapters[item.hint_destination] : std::string();
}

// The quest item the lines talk about: the newest side quest's item, the first completed one, or
// the first lost quest.
void gather_questitem_info_begin(Controller& c, const RukObject& v) {
    director::QuilDirector* d = campaign(c);
    if (d == nullptr || d->progression == nullptr) return;
    const std::string which = piece_text(v);
    const std::vector<std::string>& quests = d->progression->open_side_quests;
    if (which == "newest") {
        const items::Equipment* newest = nullptr;
        if (!quests.empty())
            for_each_item(*d, [&](const items::Equipment& item) {
                // Only items of the last opened quest count, and among several of the same name
                // the highest id is taken as the newest.
                if (item.name == quests.back() && (newest == nullptr || item.id > newest->id)) newest = &item;
            });
        if (newest == nullptr) {
            // The script asks about a quest whose item is not there: its lines go on without one.
            c.report("\"gather_questitem_info newest\": couldn't locate latest quest item" +
                     (quests.empty() ? std::string(" (no side quest is open)") : " \"" + quests.back() + "\""));
            return;
        }
        c.quest_item_name = newest->name;
        c.quest_item_id = newest->id;
        c.destination_key = destination_of(*newest);
    } else if (which == "success") {
        const items::Equipment* done = nullptr;
        for_each_item(*d, [&](const items::Equipment& item) {
            // Keeps the first hit in the order storage, backpack, trash. The flag is tested as a
            // single bit, so other flags on the item do not matter.
            if (done == nullptr && (item.flags & content::SpawnDatabase::kQuestCompleteFlag) != 0) done = &item;
        });
        if (done == nullptr) {
            // The office picks this line only for a completed item: one that went missing since
            // leaves the lines without an item, and its reward unpaid.
            c.report("\"gather_questitem_info success\": couldn't find completed quest item");
            return;
        }
        // The name is the quest's alias while the id is that of the real item: the lines and the
        // choice of sequence go by the quest, and the hand-in finds the very item.
        c.quest_item_name = quest_alias(*done);
        c.quest_item_id = done->id;
        c.destination_key = destination_of(*done);
    } else if (which == "fail") {
        // Clears the earlier pick first. If no quest turns out to be lost the name stays empty,
        // and "do_sidequest_sequence" then takes its generic sequence.
        c.quest_item_name.clear();
        c.quest_item_id = -1;
        for (const std::string& quest : quests) {
            bool kept = false;
            // A quest counts as lost when no item in the three places bears its name, either
            // directly or through its alias. An item "LampBroken" with the alias "Lamp" still
            // keeps the quest "Lamp" alive.
            for_each_item(*d, [&](const items::Equipment& item) { kept = kept || item.name == quest || quest_alias(item) == quest; });
            if (!kept) {
                c.quest_item_name = quest;
                break;
            }
        }
    } else {
        c.report("\"gather_questitem_info\" reads \"newest\", \"success\" or \"fail\", not \"" + which + "\"");
    }
}

// An entry run by name, its requirements tested; a popup it queues that may show at once does.
void trigger_unlock_begin(Controller& c, const RukObject& v) {
    director::QuilDirector* d = campaign(c);
    if (d == nullptr || d->progression == nullptr) return;
    d->progression->RunUnlockEntryByName(piece_text(v), false);
    // Has to follow the run above, which is what may queue the popup.
    d->progression->ShowPendingUnlockPopup(true, c.owning_scene());
}

// The class joins the campaign's unlocked classes, and the paper popup over the dialogue says so;
// the dialogue waits under it until the player lets it go. A name the class table lacks would
// only clutter the save: it is refused.
void unlock_class_begin(Controller& c, const RukObject& v) {
    director::QuilDirector* d = campaign(c);
    if (d == nullptr || c.director == nullptr) return;
    const std::string name = piece_text(v);
    // The check comes before the save is touched, so an unknown name neither enters the save nor
    // opens a popup.
    if (!cats::cat_content().classes.child(name).exists()) {
        c.report("\"unlock_class\": there is no class \"" + name + "\" in data/classes: nothing is unlocked");
        return;
    }
    d->save.UnlockClass(name);
    // Only the text key is in capitals; the second name keeps the script's spelling. For "Mage"
    // they are "CLASS_UNLOCK_MAGE" and "UnlockClass_Mage".
    std::string upper = name;
    // The character goes through unsigned char because std::toupper is undefined for negative
    // values, which a plain char can hold.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    menus::UnlockMessage::Show(*c.director, "CLASS_UNLOCK_" + upper, "UnlockClass_" + name, "", c.owning_scene());
}

void begin_accepting_cats_begin(Controller& c, const RukObject& v) {
    director::QuilDirector* d = campaign(c);
    if (d == nullptr || d->progression == nullptr) return;
    if (director::GlobalProgressionData::NpcProgress* npc = npc_of_piece(c, *d, piece_text(v), "begin_accepting_cats"))
        npc->accepting_cats = true;
}

// Declared ahead because the furniture piece needs it, while its definition stands below the
// table.
bool is_text_form(const RukObject& v);

// The house's radio again, under the band-pass of the house's muffle, unless a house boss's music
// holds the day.
void restart_house_music_begin(Controller& c, const RukObject&) {
    auto* music = c.FindOrCreateSharedComponent<music::QuilsicController>();
    if (music == nullptr) return;
    // The filter is set before the house is looked for, so the muffle returns even when no radio
    // is started.
    music->filter_type = house::House::kMuffleFilterKind;
    music->filter_frequency = house::House::kMuffleFrequency;
    music->filter_one_over_q = house::House::kMuffleOneOverQ;
    music->filter_mix_target = 1.0f;
    music->filter_mix_speed = house::House::kMuffleFadePerSecond;
    house::House* home = c.FindComponentInAnyScene<house::House>();
    // PlayHouseBossPrepareMusic is a step as well as a test: it is called only for a live house,
    // and when it answers true the radio is not started over it.
    if (home == nullptr || home->destroyed || home->PlayHouseBossPrepareMusic()) return;
    music->layer = 3;
    music->StartRadio("all", "auto", "begin", 0.5);
}

// The office's own theme again, clear of any filter.
void restart_npc_music_begin(Controller& c, const RukObject&) {
    const npcs::NPCOffice* office = c.FindSceneComponent<npcs::NPCOffice>();
    auto* music = c.FindOrCreateSharedComponent<music::QuilsicController>();
    if (music == nullptr) return;
    // The filter fades out in any case; only the theme needs the office, whose name is also the
    // name of its music.
    music->filter_mix_target = 0.0f;
    music->filter_mix_speed = 0.5;
    music->layer = 3;
    if (office != nullptr) music->PlayMusic(office->office_name, 2.0, false);
    else c.report("\"restart_npc_music\" outside an office: no theme to play");
}

void get_random_furniture_piece_begin(Controller& c, const RukObject& v) {
    director::QuilDirector* d = campaign(c);
    if (d == nullptr || d->house_inventory == nullptr) return;
    std::vector<std::string> names;
    if (v.is_container()) {
        // Entries that are no plain value are passed over. If none remain, the report below says
        // so and nothing is given.
        for (const RukObject& name : v)
            if (is_text_form(name)) names.push_back(name.get_string());
    } else if (is_text_form(v)) {
        // One name alone is a list of one.
        names.push_back(v.get_string());
    }
    if (names.empty()) {
        c.report("\"get_random_furniture_piece\" names no furniture");
        return;
    }
    // Every listed name has the same chance, and a name listed twice has double. The index must
    // stay below the size, so this relies on random_int leaving its upper bound out.
    const std::string& kind = names[size_t(random_int(0, int(names.size()), thread_random))];
    // A result of 0 means that no piece was added, which is reported with the name that was drawn.
    if (d->house_inventory->AddFurniturePiece(kind, false) == 0) c.report("\"get_random_furniture_piece\": no furniture \"" + kind + "\"");
}

// The organ grinder takes the player's own name where the platform knows it.
void set_organ_name_begin(Controller& c, const RukObject& v) {
    director::QuilDirector* d = campaign(c);
    if (d == nullptr || d->progression == nullptr) return;
    const Shell* shell = c.director != nullptr ? c.director->context.shell : nullptr;
    const std::string persona = shell != nullptr ? shell->persona_name() : std::string();
    // The script's own text is the fallback for a missing shell or an empty platform name. The
    // flag after it is set in both cases.
    d->progression->organ_name = persona.empty() ? piece_text(v) : persona;
    d->progression->organname_set = true;
}

// Each row gives the key, the form of its value, and the begin, frame and done functions, with
// null where a piece has no work per frame or no end test of its own. The size must follow the
// rows: one row too many does not compile, one too few leaves an empty entry at the end.
constexpr std::array<PieceKind, 37> kPieces{{
    {"set_state", PieceValue::Text, set_state_begin, set_state_frame, set_state_done},
    {"set_npc_voice", PieceValue::Text, set_npc_voice_begin, nullptr, nullptr},
    {"dialog", PieceValue::Text, dialog_begin, dialog_frame, line_done},
    {"dialog_and_autopass", PieceValue::Text, dialog_begin, autopass_frame, line_done},
    {"tooltip_dialog", PieceValue::Text, tooltip_begin, autopass_frame, line_done},
    {"wait_for", PieceValue::Text, wait_for_begin, wait_for_frame, wait_for_done},
    {"delay", PieceValue::Number, delay_begin, delay_frame, delay_done},
    {"next_sequence", PieceValue::Any, nothing, nullptr, nullptr},
    {"wait_for_cancel", PieceValue::Any, nothing, nullptr, never},
    {"lock_controls", PieceValue::Any, lock_controls_begin, nullptr, nullptr},
    {"unlock_controls", PieceValue::Any, unlock_controls_begin, nullptr, nullptr},
    {"lock_mouse", PieceValue::Any, lock_mouse_begin, nullptr, nullptr},
    {"unlock_mouse", PieceValue::Any, unlock_mouse_begin, nullptr, nullptr},
    {"get_token", PieceValue::Text, get_token_begin, nullptr, nullptr},
    {"clear_token", PieceValue::Text, clear_token_begin, nullptr, nullptr},
    {"cancelable", PieceValue::Bool, cancelable_begin, nullptr, nullptr},
    {"set_mood", PieceValue::Text, set_mood_begin, nullptr, nullptr},
    {"sfx", PieceValue::Text, sfx_begin, nullptr, nullptr},
    {"screenshake", PieceValue::NumberOrList, screenshake_begin, nullptr, nullptr},
    {"request_cat_info", PieceValue::Text, request_cat_info_begin, nullptr, nullptr},
    {"do_sequence", PieceValue::Text, do_sequence_begin, nullptr, nullptr},
    {"do_random_sequence", PieceValue::List, do_random_sequence_begin, nullptr, nullptr},
    {"do_sidequest_sequence", PieceValue::Text, do_sidequest_sequence_begin, nullptr, nullptr},
    {"play_cutscene", PieceValue::Text, play_cutscene_begin, nullptr, play_cutscene_done},
    {"reset_turn", PieceValue::Text, reset_turn_begin, nullptr, nullptr},
    {"force_current_cat_use_ability", PieceValue::Text, force_ability_begin, nullptr, nullptr},
    {"autosave", PieceValue::Text, autosave_begin, nullptr, nullptr},
    {"unlock_npc", PieceValue::Text, unlock_npc_begin, nullptr, nullptr},
    {"get", PieceValue::Text, get_begin, nullptr, nullptr},
    {"gather_questitem_info", PieceValue::Text, gather_questitem_info_begin, nullptr, nullptr},
    {"trigger_unlock", PieceValue::Text, trigger_unlock_begin, nullptr, nullptr},
    {"unlock_class", PieceValue::Text, unlock_class_begin, nullptr, nullptr},
    {"begin_accepting_cats", PieceValue::Text, begin_accepting_cats_begin, nullptr, nullptr},
    {"restart_house_music", PieceValue::Any, restart_house_music_begin, nullptr, nullptr},
    {"restart_npc_music", PieceValue::Any, restart_npc_music_begin, nullptr, nullptr},
    {"get_random_furniture_piece", PieceValue::Any, get_random_furniture_piece_begin, nullptr, nullptr},
    {"set_organ_name", PieceValue::Text, set_organ_name_begin, nullptr, nullptr},
}};

// Numbers and yes/no values pass as text because piece_text can write them out, so a name made
// only of digits needs no quotes.
bool is_text_form(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

const char* type_word(const RukObject& v) {
    switch (v.type) {
        case RukObject::Type::Null: return "nothing";
        case RukObject::Type::String: return "text";
        case RukObject::Type::Number: return "a number";
        case RukObject::Type::Object: return "an object";
        case RukObject::Type::Array: return "a list";
        case RukObject::Type::Bool: return "a yes/no value";
    }
    // Reached only by a type outside the cases above.
    return "an unknown value";
}

}  // namespace

// Compares the keys exactly, case included, and returns null for an unknown one. The pointer leads
// into the constant table and stays valid for the whole run, so it may be kept.
const PieceKind* find_piece_kind(std::string_view key) {
    for (const PieceKind& k : kPieces)
        if (k.key == key) return &k;
    return nullptr;
}

// An empty result means the value fits. Otherwise it is the end of a sentence for the caller to
// complete, such as "wants text, has a list".
std::string check_piece_value(const PieceKind& kind, const RukObject& v) {
    const auto wants = [&v](const char* what) { return std::string("wants ") + what + ", has " + type_word(v); };
    switch (kind.value) {
        case PieceValue::Any: return {};
        case PieceValue::Text: return is_text_form(v) ? std::string() : wants("text");
        case PieceValue::Number: return v.type == RukObject::Type::Number ? std::string() : wants("a number");
        case PieceValue::Bool: return v.type == RukObject::Type::Bool ? std::string() : wants("a yes/no value");
        case PieceValue::List: return v.is_container() ? std::string() : wants("a list");
        case PieceValue::NumberOrList:
            if (v.type == RukObject::Type::Number) return {};
            // Only the first entry is checked: [0.5, 8] passes, [] and ["x", 8] do not. A wrong
            // second entry gets through and is replaced by the default amplitude in
            // screenshake_begin.
            if (v.is_container() && v.child_count() > 0 && v.item(0).type == RukObject::Type::Number) return {};
            return wants("a number or a list that starts with one");
    }
    return {};
}

std::string piece_text(const RukObject& v) {
    switch (v.type) {
        case RukObject::Type::String: return v.string_value;
        case RukObject::Type::Bool: return v.bool_value ? "true" : "false";
        case RukObject::Type::Number: {
            // A number read from a file keeps its text as written; the notation reads an empty
            // quoted text ("", the empty line of a "dialog") as the number 0 with that empty text.
            if (!v.string_value.empty() || v.number_value == 0.0) return v.string_value;
            // For numbers that carry no written text: 3.0 becomes "3" and not "3.000000", while
            // 2.5 becomes "2.500000". The limit of 1e15 keeps the cast within the range of
            // int64_t.
            if (std::floor(v.number_value) == v.number_value && std::fabs(v.number_value) < 1e15)
                return std::to_string(static_cast<int64_t>(v.number_value));
            return std::to_string(v.number_value);
        }
        // Lists, objects and missing values have no text and read as empty, which the line pieces
        // would take as the order to close the bubble.
        default: return {};
    }
}

std::string npc_name_from_label(const std::string& value, const std::string& current) {
    struct Part {
        const char* part;
        const char* name;
    };
    // In this order, every match replacing the one before: the last match wins.
    static constexpr Part kParts[] = {{"butch", "Butch"},   {"tink", "Tink"},   {"beanies", "Beanies"},
                                      {"tracy", "Tracy"},   {"frank", "Frank"}, {"organgrinder", "OrganGrinder"},
                                      {"jack", "BabyJack"}, {"steven", "Steven"}};
    // The parts in the table are in lower case, so the label has to be as well: "Jack", "jack" and
    // "BabyJack_Talk" all lead to "BabyJack".
    const std::string lower = lower_case(value);
    // Starts from the current name, so a label such as "idle" that contains none of the parts
    // leaves the speaker unchanged. With "Tracy_Steven" both match and "Steven", later in the
    // table, stays.
    std::string name = current;
    for (const Part& p : kParts)
        if (lower.find(p.part) != std::string::npos) name = p.name;
    return name;
}

}  // namespace brennic::dialogue
