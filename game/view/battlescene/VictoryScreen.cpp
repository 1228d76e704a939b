/*
 * Plays the victory or defeat message clip as a Transition on the director's "Transition" scene
 * and, for a victory, keeps the clip filled from the level. After the victory clip starts, a text
 * pass runs once at once and again from the clip's enterframe hooks, and two functions are bound
 * by name for the clip's scripts to call when the reward slots are to be filled. What runs later
 * holds pooled handles and looks the level and the transition up again, so it does nothing once
 * they are gone. Which text, frame or label applies is decided by the battlefield rules; the code
 * here puts the answer on the display objects.
 */
#include "game/view/battlescene/VictoryScreen.h"

#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/rules/battlefield/Level.h"
#include "game/view/cats/ItemIcons.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/StringsDatabase.h"

namespace brennic::battlescene {

using battlefield::Level;
using battlefield::VictoryFill;
using battlefield::VictoryObjectKind;
using battlefield::VictoryTextCapture;

namespace {

void set_visible(swf::DisplayObject& o, bool visible) {
    if (visible)
        o.display_flags |= swf::kVisible;
    else
        o.display_flags &= static_cast<uint8_t>(~swf::kVisible);
}

swf::MovieClip* child_clip(swf::DisplayObjectContainer& parent, const std::string& name) {
    return dynamic_cast<swf::MovieClip*>(parent.getChildByName(name));
}

// Art without a text box of this name is passed over, so a reward clip may leave out either count.
void show_amount(swf::DisplayObjectContainer& parent, const std::string& name, int32_t amount) {
    if (auto* box = dynamic_cast<swf::DynamicTextBox*>(parent.getChildByName(name)))
        box->set_text(utf8_to_wide(std::to_string(amount)), false, false);
}

}  // namespace

void fill_victory_texts(swf::DisplayObject& root, const VictoryTextCapture& capture) {
    root.iterateChildren(
        [&capture](swf::DisplayObject* o) {
            // The rules choose by name, so an unnamed object cannot be matched; the walk still
            // goes on past it.
            if (o == nullptr || o->name == nullptr || o->name[0] == '\0') return swf::IterateChildrenNext::Continue;
            auto* box = dynamic_cast<swf::DynamicTextBox*>(o);
            auto* clip = dynamic_cast<swf::MovieClip*>(o);
            const VictoryObjectKind kind =
                box ? VictoryObjectKind::Text : clip ? VictoryObjectKind::Clip : VictoryObjectKind::Other;
            const VictoryFill fill = Level::FillVictoryText(o->name, kind, capture);
            // The parts of a fill are independent: one object may get a text and be hidden too. A
            // text meant for something that is no text box, or a restart frame for something that
            // is no clip, is dropped.
            if (box && fill.text) box->set_text(*fill.text, false, false);
            if (clip && fill.restart_frame) clip->restartAt(*fill.restart_frame);
            if (fill.hide) set_visible(*o, false);
            return swf::IterateChildrenNext::Continue;
        },
        true);
}

void set_victory_rewards(swf::MovieClip& clip, const Level& level) {
    const int32_t frames = clip.frameCount();
    // The jump comes before the lookups below, since the named children belong to the frame the
    // clip stands on.
    clip.gotoAndStop(battlefield::victory_rewards_frame(frames, level.reward_items.size()));
    show_amount(clip, "coins", level.reward_coins);
    show_amount(clip, "food", level.reward_food);
    // The frame count also bounds the slot names tried: with 4 frames the loop asks for item0 to
    // item3 and skips those the current frame lacks. With two rewards, item0 and item1 show and
    // later slots are hidden.
    for (int32_t i = 0; i < frames; ++i) {
        auto* slot = dynamic_cast<swf::DisplayObjectContainer*>(clip.getChildByName("item" + std::to_string(i)));
        if (slot == nullptr) continue;
        const bool has_item = static_cast<size_t>(i) < level.reward_items.size();
        set_visible(*slot, has_item);
        if (!has_item) continue;
        // Without a director or shell no icon is built, but the slot's own marks are still shown.
        Shell* shell = level.director != nullptr ? level.director->context.shell : nullptr;
        swf::DisplayObject* icon = nullptr;
        if (swf::DisplayObject* holder = slot->getChildByName("item"); holder != nullptr && shell != nullptr)
            icon = cats::BuildItemIcon(*shell, level.reward_items[size_t(i)], nullptr, holder);
        // The icon comes with its slot and rarity marks hidden; the reward shows both, whether the
        // art gives them to the slot or to the icon.
        auto* icon_container = dynamic_cast<swf::DisplayObjectContainer*>(icon);
        for (const char* part : {"sloticon", "rarity"}) {
            if (swf::DisplayObject* o = slot->getChildByName(part)) set_visible(*o, true);
            if (icon_container != nullptr)
                if (swf::DisplayObject* o = icon_container->getChildByName(part)) set_visible(*o, true);
        }
    }
}

void set_victory_slot_displays(swf::MovieClip& clip, const Level& level) {
    const battlefield::VictorySlotDisplays slots =
        battlefield::victory_slot_displays(level.reward_coins, level.reward_food, level.reward_items);
    const std::pair<const char*, int32_t> results[] = {
        {"coin_result", slots.coin_frame}, {"food_result", slots.food_frame}, {"item_result", slots.item_frame}};
    for (const auto& [name, frame] : results)
        if (swf::MovieClip* result = child_clip(clip, name)) {
            result->removeAllChildren();
            result->gotoAndStop(frame);
        }
    // One reward already sets both slot_item0 and slot_item1; slot_item2 changes from two rewards
    // on. With no reward item the three slots keep the frame they have.
    if (!level.reward_items.empty())
        for (const char* name : {"slot_item0", "slot_item1"})
            if (swf::MovieClip* slot = child_clip(clip, name)) slot->gotoAndStopLabel(slots.first_slots_label);
    if (level.reward_items.size() >= 2)
        if (swf::MovieClip* slot = child_clip(clip, "slot_item2")) slot->gotoAndStopLabel(slots.third_slot_label);
}

void show_victory_screen(Level& level, const VictoryTextCapture& capture) {
    Director* director = level.director;
    Scene* layer = director != nullptr ? director->GetLiveScene("Transition") : nullptr;
    if (layer == nullptr) {
        Logger::warning("no transition layer: the victory screen is not shown", "Level");
        return;
    }
    Entity* e = layer->create_entity();
    auto* transition = e != nullptr ? layer->AddComponent<Transition>(e) : nullptr;
    if (transition == nullptr) return;
    // A handle, not the reference, goes into the callbacks, because the transition and its clip
    // can outlive the level.
    const PooledHandle<Level> owner(&level);
    transition->begin(level.VictoryMessageName(), [owner] {
        if (Level* l = owner.get()) l->VictoryCallback();
    }, true, true, 0.0);
    // The entity may already be marked for destruction after begin, so its clip is left untouched
    // in that case.
    if (e->being_destroyed) return;
    swf::MovieClip* clip = transition->renderer.get() ? transition->renderer.get()->get_movieclip() : nullptr;
    if (clip == nullptr) return;
    const PooledHandle<Transition> shown(transition);
    auto clip_of = [shown]() -> swf::MovieClip* {
        Transition* t = shown.get();
        Renderer* r = t != nullptr ? t->renderer.get() : nullptr;
        return r != nullptr ? r->get_movieclip() : nullptr;
    };
    // The texts are written again after every frame step: the clip's own frames place them anew.
    auto refill = [owner, capture, clip_of] {
        Level* l = owner.get();
        swf::MovieClip* c = clip_of();
        if (l == nullptr || c == nullptr) return;
        // The stored capture cannot be changed from inside the lambda, so a copy is made and its
        // level pointer replaced by the one the handle has just confirmed to be alive.
        VictoryTextCapture now = capture;
        now.level = l;
        fill_victory_texts(*c, now);
    };
    swf::MovieClip::setHook(clip->enterframeHooks(), refill, Level::kTypeId);
    // Fills the texts now, without waiting for the clip's first frame step.
    refill();
    swf::ScriptBindings& bindings = clip->ensureBindings();
    bindings.bind_function("SetVictoryRewards", [owner](swf::MovieClip* target) {
        if (Level* l = owner.get(); l != nullptr && target != nullptr) set_victory_rewards(*target, *l);
    });
    bindings.bind_function("SetVictorySlotDisplays", [owner](swf::MovieClip* target) {
        if (Level* l = owner.get(); l != nullptr && target != nullptr) set_victory_slot_displays(*target, *l);
    });
}

// Takes the same steps as the victory up to begin, but fills no texts and binds no functions.
// Without a transition scene it returns before begin, so the defeat callback is not run from here.
void show_defeat_screen(Level& level) {
    Director* director = level.director;
    Scene* layer = director != nullptr ? director->GetLiveScene("Transition") : nullptr;
    if (layer == nullptr) return;
    Entity* e = layer->create_entity();
    auto* transition = e != nullptr ? layer->AddComponent<Transition>(e) : nullptr;
    if (transition == nullptr) return;
    const PooledHandle<Level> owner(&level);
    transition->begin("CombatMessage_Defeat", [owner] {
        if (Level* l = owner.get()) l->DefeatCallback();
    }, true, true, 0.0);
}

}  // namespace brennic::battlescene
