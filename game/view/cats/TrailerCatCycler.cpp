/*
 * Builds a scene around one random cat and replaces the whole scene when a restart key is pressed.
 * init prepares the camera, reverb, backdrop choice and event clip, has make_cat fill the cat
 * according to trailer_mode, then puts the body parts and the animator on the same entity. update
 * passes a new mode to the next cycler through the global trailer_mode, and otherwise counts down
 * to a single event animation. Calls from the clip's scripts come back through SetTilesetFrame and
 * PlayVoice, which use the tileset and the parts that init set up.
 */
#include "game/view/cats/TrailerCatCycler.h"

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/view/cats/CatParts.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::cats {

int32_t trailer_mode = TrailerCatCycler::kFull;

namespace {

// Keyboard scancodes (USB HID usage numbers, as the platform layer reports them).
constexpr std::pair<int32_t, int32_t> kRestartKeys[] = {{21, TrailerCatCycler::kFull},  // R
                                                        {30, TrailerCatCycler::kPlain},  // 1
                                                        {31, TrailerCatCycler::kPlainWithItems}};  // 2
// The state table the event cats' animators share: one state, the idle loop.
constexpr int32_t kEventCatStateTable = TrailerCatCycler::kTypeId;
// Where an item a new one displaces goes: the inventory's store for the cat's own things.
constexpr int kDisplacedItemLocation = 3;

// Turns a constant list into the vector of strings that the random picks and the class filter are
// given.
template <size_t N> std::vector<std::string> names(const std::array<const char*, N>& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

}  // namespace

// The order matters: the tileset is chosen before the scripts are bound, because SetTilesetFrame
// reads it, and the cat is filled before CatParts receives its address. Without a renderer the cat
// is still made, but it gets no parts and no animator.
void TrailerCatCycler::init() {
    Scene* s = scene;
    if (s == nullptr || s->shutting_down) return;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 48)) core->default_layer = 0;
    if (auto* camera = CreateSceneComponent<Camera>()) camera->set_screen_space({1280.0, 720.0});
    Director* d = director;
    if (d != nullptr)
        if (director::QuilDirector* campaign = director::QuilDirector::live(*d)) {
            // The name is kept on the campaign even when there is no view yet to apply it to.
            campaign->reverb_name = "event";
            if (director::DirectorView* view = campaign->view()) view->set_reverb(*campaign, "event");
        }

    Renderer* renderer = GetComponent<Renderer>();
    if (renderer == nullptr && entity != nullptr && !entity->being_destroyed) {
        // Art without the event clip leaves the scene empty rather than ending the program.
        Shell* shell = d != nullptr ? d->context.shell : nullptr;
        if (shell != nullptr && shell->has_symbol(kClip))
            renderer = AddComponent<Renderer>(std::string(kClip));
        else
            Logger::warning(std::string("trailer cats: the art has no clip \"") + kClip + "\"", "cats");
    }
    tileset = random_pick(names(kTilesets), thread_random);
    if (d != nullptr) content::set_current_tileset(d->context, tileset);
    if (swf::MovieClip* clip = renderer != nullptr ? renderer->get_movieclip() : nullptr) {
        swf::ScriptBindings& bindings = clip->ensureBindings();
        bindings.bind_function("SetTilesetFrame", [this](swf::MovieClip* called) { SetTilesetFrame(called); });
        bindings.bind_function("PlayVoice", [this](std::string sound) { PlayVoice(sound); });
    }
    make_cat();
    if (renderer == nullptr || entity == nullptr || entity->being_destroyed) return;
    // The parts work on this component's own cat through a pointer, so the cat has to live as long
    // as they do.
    if (auto* parts = AddComponent<CatParts>(&cat, std::string("catc"), false)) {
        parts->size_scale = cat.GetSizeScale(false);
    }
    if (swf::MovieClip* clip = renderer->get_movieclip()) clip->onParentFrame();
    animator = GetComponent<Animator>();
    // An animator already on the entity is used as it is; only a new one is pointed at "catc", the
    // name the parts were given above.
    if (animator == nullptr && !entity->being_destroyed) {
        animator = AddComponent<Animator>();
        if (animator != nullptr) animator->set_target(nullptr, "catc");
    }
    if (animator != nullptr) {
        if (!animator->use_state_table(kEventCatStateTable) && animator->state_table) animator->state_table->set_state_animation(0, "idle");
        animator->set_state(0, "_DEFAULT");
    }
}

// Draws the cat step by step from the shared thread random source. Class is the one extra that
// every mode can get; age, injuries, mutations and birth defects need full mode, and items have a
// rule of their own.
void TrailerCatCycler::make_cat() {
    Random& r = thread_random;
    const int32_t mode = trailer_mode;
    const bool full = mode == kFull;
    cat.Randomize(3, false);
    if (random_chance(0.5, r)) {
        // Only classes the loaded content defines are candidates; if none is, the cat keeps what
        // Randomize gave it.
        const std::vector<std::string> classes = cats::cat_content().defined_classes(names(kClasses));
        if (!classes.empty()) cat.set_class(random_pick(classes, r), true);
    }
    // Here and below the chance is rolled before the mode is tested, so plain cats use up these
    // rolls too. Swapping the operands would change which random numbers the later steps receive.
    if (random_chance(0.03, r) && full) cat.old_age_stage = 2;
    if (random_chance(0.2, r) && full) {
        const int n = random_int_luck(1, 5, -1.0, r);
        // Without the injuries file the cat simply stays uninjured. Each pass draws independently,
        // so the same entry can come up twice, and an entry without a name is skipped; n is
        // therefore an upper limit on different injuries.
        if (auto injuries = get_ruk_or_leave_out("data/injuries.ruk", "content"))
            for (int i = 0; i < n; ++i) {
                const RukObject& entry = injuries->object.random_item(r);
                if (entry.exists() && !entry.name.empty()) cat.AddInjury(entry.name);
            }
    }
    if (random_chance(0.25, r) && full) {
        const double roll = random_luck_roll(-1.0, r);
        // The cast cuts toward zero, so a roll of 0.5 gives -4.5, then -4, and 5 mutations; a roll
        // of 0 gives 1, so a roll that is not negative always yields at least one.
        const int n = 1 - static_cast<int>(roll * -9.0);
        // Drawn once per cat, so all its mutations get the same flag: true for about four cats in
        // five.
        const bool single = random_chance(0.2, r);
        for (int i = 0; i < n; ++i) cat.MutateRandomPiece(!single, "any", {});
    }
    const bool items_drawn = random_chance(0.25, r);
    // Full mode needs the one-in-four roll, while plain with items ignores its result. Each slot
    // then has its own even chance, so even a cat that reaches this loop has a 1 in 32 chance of
    // passing over all five slots.
    if ((full && items_drawn) || mode == kPlainWithItems) {
        const CatContent& content = cat_content();
        for (const char* slot : kItemSlots) {
            if (!random_chance(0.5, r)) continue;
            const RukObject& picked = content.items.random_item_where(
                [slot](const RukObject& e) { return e.child("kind").get_string_or("none") == slot; }, r);
            // A slot no item of the content fits stays empty.
            if (!picked.exists() || picked.name.empty()) continue;
            cat.EquipFromInventory(Equipment(picked.name), kDisplacedItemLocation, false);
        }
    }
    if (random_chance(0.25, r) && full) cat.LearnRandomDisorder(cat_content().passive_pools.child("birth_defects"));
}

void TrailerCatCycler::update() {
    if (auto* controls = FindComponentInAnyScene<ControlSet>())
        for (const auto& [scancode, mode] : kRestartKeys) {
            if (!controls->get_raw_control(scancode).just_pressed()) continue;
            // Set before the new cycler is opened, since that one reads the mode when it makes its
            // cat.
            trailer_mode = mode;
            // Seen once: neither the new cycler nor the later keys take the press again.
            controls->store_previous_values();
            if (director != nullptr) open_trailer_cat_cycler(*director);
            if (scene != nullptr) scene->destroy_requested = true;
        }
    // Fires once: the step that takes the countdown to zero or below plays the animation, and the
    // outer test then stays false. With 0.01 left and a step of 0.016 it ends at -0.006 and plays.
    // Without an animator the time still runs out and played stays empty.
    if (countdown > 0) {
        countdown -= scaled_dt();
        if (countdown <= 0 && animator != nullptr) {
            played = random_pick(names(kAnimations), thread_random);
            // Plays in the state that init selected, in place of its idle animation.
            animator->play_in_state(played, "_DEFAULT", {}, false);
        }
    }
}

// The frame label comes from the definition of the chosen tileset. A string, number or bool is
// read as text; a value of any other type, such as a list, falls back to "alley".
void TrailerCatCycler::SetTilesetFrame(swf::MovieClip* clip) {
    if (clip == nullptr) return;
    const RukObject& frame = content::tileset_content().tilesets.child(tileset).child("event_piece_frame");
    using Type = RukObject::Type;
    const bool plain = frame.type == Type::String || frame.type == Type::Number || frame.type == Type::Bool;
    clip->gotoAndStopLabel(plain ? frame.get_string_or("alley") : std::string("alley"));
}

// The parts are looked up at every call, so a sound requested while the entity has none is dropped
// quietly.
void TrailerCatCycler::PlayVoice(const std::string& sound) {
    if (auto* parts = GetComponent<CatParts>()) parts->play_voice(sound, false, 1.0, 1.0);
}

// Does nothing if the director gives no scene or the scene is already shutting down.
void open_trailer_cat_cycler(Director& director) {
    if (Scene* s = director.CreateScene("Test"))
        if (!s->shutting_down) s->AddComponent<TrailerCatCycler>(s->create_entity());
}

}  // namespace brennic::cats
