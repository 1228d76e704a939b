/*
 * Runs a test scene that fills a board with cats drawn from one chosen clip, so poses, faces,
 * items and sounds can be tried by keyboard and console. open_animation_test makes the scene, and
 * init sets up drawing, sound and particles before the cats, then reads the frame counts and
 * labels that the keys and commands work with. The chosen face, items, shadows and limb colours
 * are kept on the tester, not on a cat, so respawned cats get them again. update turns key presses
 * into changes on the live cats and writes the overlay. Changing the clip opens a new scene and
 * asks for the old one to be destroyed.
 */
#include "game/view/debug/AnimationTest.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/Timeline.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugDisplay.h"
#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/cats/CatParts.h"
#include "game/view/menus/ProgramServices.h"
#include "rendering/Material.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"
#include "util/diagnostics/Logger.h"
#include "util/text/Strings.h"

namespace brennic::debug {

namespace {

// The layer count given to the RenderCore; the layer numbers used below all stay under it.
constexpr int32_t kAniLayers = 48;
constexpr int32_t kAniDefaultLayer = 30;
constexpr int32_t kAniCatLayer = 25;
// The battle's zoom: 35 times the square root of 5 pixels a unit.
constexpr double kAniZoom = 78.26237921249265;
// Upper end of the random advance each cat is given, so the cats do not all move in step.
constexpr double kAniAdvanceFrames = 100.0;

// Keyboard scancodes (USB HID usage numbers, as the platform layer reports them).
enum AniKey : int32_t {
    // Digits 1 to 9 run from 30 to 38 and 0 comes after them at 39, so digit d is kAniKey1 + d - 1
    // while 0 needs a test of its own.
    kAniKeyF = 9, kAniKeyH = 11, kAniKeyL = 15, kAniKeyM = 16, kAniKeyN = 17, kAniKeyP = 19, kAniKeyR = 21, kAniKeyW = 26,
    kAniKey1 = 30, kAniKey0 = 39, kAniKeyRight = 79, kAniKeyLeft = 80,
};

// The slot finds the limb's live drawing and the entry its record in the looks. apply_limb_colours
// writes both, so the two in a row must name the same limb.
struct LimbColour {
    cats::CatSlot slot;
    cats::CatPartIndex entry;
    float r, g, b;
};
// Right is the first of each pair of the rig, as the legend says.
constexpr LimbColour kLimbColours[] = {
    {cats::kSlotArm1, cats::kPartArm1, 0, 0, 1}, {cats::kSlotArm2, cats::kPartArm2, 1, 1, 0},
    {cats::kSlotLeg1, cats::kPartLeg1, 1, 0, 0}, {cats::kSlotLeg2, cats::kPartLeg2, 0, 1, 0},
    {cats::kSlotEar1, cats::kPartEar1, 1, 1, 1}, {cats::kSlotEar2, cats::kPartEar2, 0, 0, 0},
};

// The body parts redrawn, by the new cat's place in the row: every part group, then every
// single part.
constexpr CatPartID kAniGroupParts[] = {CatPartID::body, CatPartID::head,     CatPartID::tail, CatPartID::legs,  CatPartID::arms,
                                        CatPartID::eyes, CatPartID::eyebrows, CatPartID::ears, CatPartID::mouth, CatPartID::texture};
constexpr CatPartID kAniSingleParts[] = {CatPartID::body,     CatPartID::head,     CatPartID::tail, CatPartID::leg1,
                                         CatPartID::leg2,     CatPartID::arms,     CatPartID::arm1, CatPartID::arm2,
                                         CatPartID::eye1,     CatPartID::eye2,     CatPartID::eyebrow1,
                                         CatPartID::eyebrow2, CatPartID::ear1,     CatPartID::ear2, CatPartID::mouth,
                                         CatPartID::texture};

// The whole text as a whole number the way the console reads one (a sign, then decimal, "0x"
// hexadecimal or leading-"0" octal digits, saturated to 32 bits; empty reads 0), or nothing.
std::optional<int32_t> ani_whole_number(const std::string& s) {
    if (s.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose: "12" is 12, "0x10" is 16, "010" is 8. Text past the digits,
    // as in "12a", makes the whole text no number, so go treats it as a label.
    const long long v = std::strtoll(s.c_str(), &end, 0);
    if (end == s.c_str() || *end != '\0') return std::nullopt;
    // Clamped before the cast, which would otherwise cut off high bits: 5000000000 gives
    // 2147483647.
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// The labels of a clip's definition, in frame order.
std::vector<std::string> ani_labels(const swf::MovieClip& clip) {
    std::vector<std::string> out;
    const swf::Timeline* t = clip.definition();
    if (t == nullptr) return out;
    // The ordered map sorts the labels by frame number; the names go out in that order.
    std::map<int32_t, std::string> by_frame(t->label_of_frame.begin(), t->label_of_frame.end());
    for (auto& [frame, label] : by_frame) out.push_back(label);
    return out;
}

// Every cell of the board, x in the outer loop, shuffled by the thread's stream.
std::vector<iVec2D> ani_shuffled_cells() {
    std::vector<iVec2D> cells;
    for (int32_t x = 0; x < AnimationTest::kGridSize; ++x)
        for (int32_t y = 0; y < AnimationTest::kGridSize; ++y) cells.push_back({x, y});
    // Each cell is in the list once, so cats that take successive entries never share one.
    random_shuffle(cells, thread_random);
    return cells;
}

Shell* ani_shell(const Component& c) { return c.director != nullptr ? c.director->context.shell : nullptr; }

}  // namespace

// Null when the cat has no iso renderer, or when its display is empty or not a movie clip. Callers
// must test for it.
swf::MovieClip* cat_clip(const cats::CatParts& cat) {
    auto* r = cat.GetComponent<RendererIso>();
    return r != nullptr ? dynamic_cast<swf::MovieClip*>(r->display) : nullptr;
}

// The order matters: the render core and camera come before the things to be drawn, and the labels
// are read before the commands that offer them.
void AnimationTest::init(std::string clip) {
    clip_name = std::move(clip);
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    Shell* shell = ani_shell(*this);
    RenderCore* render = s->AddComponent<RenderCore>(s->create_entity(), kAniLayers);
    if (render != nullptr) {
        render->default_layer = kAniDefaultLayer;
        render->pixels_per_unit = kAniZoom;
    }
    Camera* camera = CreateSceneComponent<Camera>();
    if (AudioCore* audio = FindOrCreateSharedComponent<AudioCore>()) {
        // Watched before the load, so an edit of the set is heard while the tester runs.
        audio->watch_set_files = true;
        audio->LoadSoundEffectSet("combat_sfx.ruk", true, false);
    }
    if (auto* listener = CreateSceneComponent<AudioListener>()) {
        if (auto* at = listener->GetOrAddComponent<Transform>()) at->position = {-5.0, 5.0, -5.0};
        listener->angles.y = 45.0;
    }
    if (camera != nullptr) {
        camera->set_main();
        if (camera->transform != nullptr) camera->transform->scale = {1.15, 1.15};
        camera->hide_layers(37, kAniLayers);
        camera->hide_layer(29);
    }
    FindOrCreateSharedComponent<app::QuilControls>();
    CreateSceneComponent<ButtonManager>();
    battlescene::use_palette_material(shell);
    if (render != nullptr) {
        render->get_layer(10)->mode = 1;
        // Cats and the "default" particles both use layer 25, and the splatters use 11, so on
        // these layers depth has to decide what covers what.
        for (int32_t n : {25, 35, 11}) render->get_layer(n)->sort_by_transform_depth();
    }
    if (shell != nullptr) shell->material("chromatic_aberration", "hq_chromatic_aberration.shader");
    if (shell != nullptr && shell->has_symbol("AlleyBGTest")) {
        if (auto* bg = CreateSceneComponent<Renderer>(std::string("AlleyBGTest"))) {
            bg->set_layer(0);
            // The backdrop's offsets are divided by the zoom, so a missing camera or a zoom of 0
            // falls back to 1.
            const double zoom = camera != nullptr && camera->zoom() != 0.0 ? camera->zoom() : 1.0;
            if (bg->transform != nullptr) bg->transform->position = bg->transform->previous_position = {-766.05 / zoom, 925.4 / zoom, 0.0};
        }
    } else {
        Logger::warning("animation tester: the art has no backdrop \"AlleyBGTest\"", "debug");
    }
    if (auto* grid = CreateSceneComponent<battlefield::TacticsGrid>(); grid != nullptr && camera != nullptr && camera->transform != nullptr) {
        // The middle of the board is taken in board units, (5, 0, 5) for a board of 10 by 10
        // cells, and then converted, since the camera is placed in screen coordinates.
        const Vec2D centre = battlefield::battlefield_to_screen({grid->cells.width / 2.0, 0.0, grid->cells.height / 2.0});
        camera->transform->position = {centre.x, centre.y, 0.0};
    }
    s->task_pool.start_workers(4);
    if (auto* core = CreateSceneComponent<ParticleCore>()) {
        core->init(kParticleFile);
        battlescene::install_iso_particle_drawing(*core, s);
        for (const auto& [name, at] : {std::pair<const char*, int32_t>{"default", 25}, {"splatters", 11}, {"top", 33}})
            core->render_layers[name] = at;
    }

    // A symbol no loaded file exports would give cats of nothing: the scene stays empty but alive,
    // and says why.
    const bool shown = shell != nullptr && shell->has_symbol(clip_name);
    if (!shown) Logger::warning("animation tester: no loaded art exports \"" + clip_name + "\"", "debug");
    // One shuffle serves all the first cats. They index it without a check, so kCats must not
    // exceed kGridSize squared.
    const std::vector<iVec2D> cells = ani_shuffled_cells();
    if (shown)
        for (int32_t i = 0; i < kCats; ++i) place_cat(cells[size_t(i)].x, cells[size_t(i)].y, nullptr);

    for (auto [name, count] : {std::pair<const char*, int32_t*>{"NeckItemF", &neck_item_count}, {"HeadItemF", &head_item_count},
                               {"FaceItemF", &face_item_count}, {"Weapon", &weapon_count}}) {
        // The item is made only to count its frames and is freed at the end of each turn. An item
        // the art does not have leaves its count as it was.
        std::unique_ptr<swf::DisplayObject> item(shell != nullptr && shell->has_symbol(name) ? shell->instantiate(name) : nullptr);
        if (auto* clip_of_item = dynamic_cast<swf::MovieClip*>(item.get())) *count = clip_of_item->frameCount();
    }
    if (shown) {
        // A throwaway copy of the clip supplies the labels, so they do not depend on any cat
        // having been placed.
        std::unique_ptr<swf::DisplayObject> probe(shell->instantiate(clip_name));
        if (auto* c = dynamic_cast<swf::MovieClip*>(probe.get())) animation_names = ani_labels(*c);
    }
    // Comes after the labels are read, because they become the suggestions for "go". It also runs
    // when the clip was not found, so "movieclip" can still switch to another.
    register_commands();
    particles_watch.set(kParticleFile);
}

void AnimationTest::register_commands() {
    DebugConsole* console = FindComponentInAnyScene<DebugConsole>();
    if (console == nullptr) return;
    // The commands hold a handle, not a bare pointer, so one that is run after the tester has gone
    // finds null and does nothing.
    const PooledHandle<AnimationTest> self(this);
    console->register_command(this, "go", 1, [self](std::vector<std::string> args) {
        if (AnimationTest* t = self.get()) t->go(args[0]);
    });
    for (const std::string& label : animation_names) console->add_argument_option("go", label);
    console->register_command(this, "lookup", 1, [self, console](std::vector<std::string> args) {
        if (AnimationTest* t = self.get()) console->print(t->lookup(args[0]));
    });
    console->register_command(this, "movieclip", 1, [self, console](std::vector<std::string> args) {
        AnimationTest* t = self.get();
        if (t == nullptr) return;
        Shell* shell = ani_shell(*t);
        // Tested before the switch, because movieclip gives up the current scene: a mistyped name
        // must leave the tester running.
        if (shell == nullptr || !shell->has_symbol(args[0])) {
            console->print("No movieclip with linkage: " + args[0]);
            return;
        }
        t->movieclip(args[0]);
    });
    menus::ProgramServices* program = director != nullptr ? menus::program_services(*director) : nullptr;
    // From here on only name suggestions are added; without program services all three commands
    // still work.
    if (program == nullptr) return;
    for (swf::SWF* file : program->loaded_art_files()) {
        if (file == nullptr) continue;
        std::vector<std::string> exported;
        // In a SWF file the symbol id 0 stands for the main document's class, not for a clip that
        // could be shown. The names are sorted within each file, not across files.
        for (const auto& [name, symbol_id] : file->dictionary.symbol_classes)
            if (symbol_id != 0) exported.push_back(name);
        std::sort(exported.begin(), exported.end());
        for (const std::string& name : exported) console->add_argument_option("movieclip", name);
    }
}

// Null looks mean a cat of the first set-up, and given looks a respawned one. The result can be
// null although an entity was made, when the CatParts component could not be added.
cats::CatParts* AnimationTest::place_cat(int32_t x, int32_t y, const CatVisuals* looks) {
    const bool respawned = looks != nullptr;
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return nullptr;
    Entity* e = s->create_entity();
    auto* r = s->AddComponent<RendererIso>(e, clip_name);
    // The entity can already be on its way out after a component is added, so this is tested here
    // and again before CatParts is added.
    if (r == nullptr || e->being_destroyed) return nullptr;
    s->AddComponent<ParticleActionscriptHooks>(e);
    cats::CatParts* parts = e->being_destroyed ? nullptr : s->AddComponent<cats::CatParts>(e);
    if (parts != nullptr) {
        // Set-up cats have no cat data: random looks of no gender. New cats bring their own.
        if (looks != nullptr) {
            // The looks are copied, so the caller's CatVisuals need only live until this call
            // returns.
            parts->visuals = *looks;
            parts->init(nullptr, std::string(), false);
        } else {
            parts->init_default(std::string());
        }
    }
    if (auto* shadow = s->AddComponent<battlefield::Shadow>(e, std::string("DefaultShadow"))) {
        if (shadow->shadow_renderer != nullptr) {
            shadow->shadow_renderer->stop();
            // A new shadow follows the current switch; otherwise cats respawned after P was
            // pressed would show shadows again.
            shadow->shadow_renderer->visible = shadows_shown;
        }
    }
    r->set_layer(kAniCatLayer);
    r->stop();
    // A first cat is advanced here, before the script functions and audio events are attached; a
    // respawned one is advanced at the end, when they are in place.
    if (!respawned && r->display != nullptr) r->display->advance(random_double(0.0, kAniAdvanceFrames, thread_random));
    if (r->transform != nullptr) {
        // Half a cell is added to stand in the middle: cell (3, 7) gives (3.5, 0, 7.5), the
        // board's y running along z. Setting previous_position as well keeps the cat from sliding
        // in.
        r->transform->position = r->transform->previous_position = {x + 0.5, 0.0, y + 0.5};
        r->transform->flip.x = random_sign(thread_random);
    }
    if (auto* clip = dynamic_cast<swf::DisplayObjectContainer*>(r->display)) {
        swf::ScriptBindings& bindings = clip->ensureBindings();
        // Called from the clip's script; it holds the variant clip on its first frame, so every
        // cat shows the same variant.
        bindings.bind_function("SetChampionVariant", [](swf::MovieClip* variant) {
            if (variant == nullptr) return;
            variant->gotoFrame(0);
            variant->setPlaying(false);
        });
        const PooledHandle<AnimationTest> self(this);
        bindings.bind_function("PlaySound", [self](std::string sound) {
            // The source is added to the tester, not to the cat, so all cats play these sounds
            // through one AudioSource.
            if (AnimationTest* t = self.get())
                if (auto* source = t->GetOrAddComponent<AudioSource>()) source->play_sound_event(sound, 1.0, 1.0, 0.0, false);
        });
        // The handle may be empty from the start, when no CatParts was made, or become so later;
        // the voice is then skipped.
        const PooledHandle<cats::CatParts> voiced(parts);
        bindings.bind_function("PlayVoice", [voiced](std::string sound) {
            if (cats::CatParts* p = voiced.get()) p->play_voice(sound, false, 1.0, 1.0);
        });
    }
    // The default clip uses the events named "Cat"; any other clip uses its own name.
    s->AddComponent<AnimationAudioEvents>(e, clip_name == kDefaultClip ? std::string("Cat") : clip_name, true);
    if (respawned && r->display != nullptr) r->display->advance(random_double(0.0, kAniAdvanceFrames, thread_random));
    return parts;
}

// Replaces all cats with n new ones, in freshly shuffled cells. The old cats go first, so a clip
// that is not in the art leaves the board empty.
void AnimationTest::respawn(int32_t n) {
    {
        // The inner block lets go of the component list before place_cat adds new cats.
        ComponentListRef<cats::CatParts> cats = GetSceneComponents<cats::CatParts>();
        for (uint32_t i = 0; i < cats.size(); ++i)
            if (cats[i] != nullptr && !cats[i]->destroyed) cats[i]->destroy_entity();
    }
    Shell* shell = ani_shell(*this);
    if (shell == nullptr || !shell->has_symbol(clip_name)) return;
    const std::vector<iVec2D> cells = ani_shuffled_cells();
    // Limited to the number of cells, so cells[i] stays in range for a large n.
    for (int32_t i = 0; i < std::min(n, kGridSize * kGridSize); ++i) {
        CatData cat;
        cat.Randomize(kAnyGender, false);
        // The place in the row decides the mutations: 0 has every part group changed, 1 the single
        // parts, 2 to 4 three random pieces each, 5 to 7 one each, and later cats none.
        if (i == 0)
            for (CatPartID part : kAniGroupParts) cat.MutatePiece(part, "none");
        else if (i == 1)
            for (CatPartID part : kAniSingleParts) cat.MutatePiece(part, "none");
        else if (i <= 7)
            for (int k = 0; k < (i <= 4 ? 3 : 1); ++k) cat.MutateRandomPiece(true, "none", {});
        // Must come before place_cat, which copies the looks as they are at that moment.
        load_cat_head_placements(cat.visuals);
        place_cat(cells[size_t(i)].x, cells[size_t(i)].y, &cat.visuals);
    }
    // The new cats carry none of the tester's choices yet, so items and then limb colours are put
    // on them here. The face follows in update.
    apply_items();
    apply_limb_colours();
}

void AnimationTest::apply_items() {
    ComponentListRef<cats::CatParts> cats = GetSceneComponents<cats::CatParts>();
    for (uint32_t i = 0; i < cats.size(); ++i) {
        cats::CatParts* p = cats[i];
        // A cat can still be listed after its destruction was asked for, as just after respawn
        // clears the board, so destroyed ones are passed over.
        if (p == nullptr || p->destroyed) continue;
        p->visuals.entry(cats::kPartHeadItem).frame = head_item;
        p->visuals.entry(cats::kPartNeckItem).frame = neck_item;
        p->visuals.entry(cats::kPartFaceItem).frame = face_item;
        p->visuals.entry(cats::kPartWeapon).frame = weapon_item;
        // The four frames take effect through this call, so it has to follow the last of them.
        p->apply_part_settings();
    }
    // The looks' apply puts the limbs' own materials back: the flat colours stay while chosen.
    if (show_limb_colours) apply_limb_colours();
}

void AnimationTest::apply_limb_colours() {
    // The default material is optional: with no hook set, plain stays null.
    Material* plain = swf::material_hooks().default_material != nullptr ? swf::material_hooks().default_material() : nullptr;
    ComponentListRef<cats::CatParts> cats = GetSceneComponents<cats::CatParts>();
    for (uint32_t i = 0; i < cats.size(); ++i) {
        cats::CatParts* p = cats[i];
        if (p == nullptr || p->destroyed) continue;
        for (const LimbColour& limb : kLimbColours) {
            // A reference into the looks, so the assignment below changes the cat's record; the
            // slot is then given the same eight values for the drawing now on screen. For a leg
            // drawn red, mult becomes 0, 0, 0 and add starts 1, 0, 0.
            std::array<float, 8>& c = p->visuals.entry(limb.entry).color;
            // Multipliers 1 - a and offsets colour times a, a = 1: the flat colour; alpha kept.
            c = show_limb_colours ? std::array<float, 8>{0, 0, 0, c[3], limb.r, limb.g, limb.b, c[7]}
                                  : std::array<float, 8>{1, 1, 1, 1, 0, 0, 0, 0};
            cats::CatPartSlot& slot = p->slots[limb.slot];
            // The looks are already changed at this point, so a limb that is not drawn now still
            // has the colour on record.
            if (slot.container == nullptr) continue;
            slot.colour.mult[0] = slot.colour.mult[1] = slot.colour.mult[2] = c[0];
            slot.colour.mult[3] = c[3];
            for (int k = 0; k < 4; ++k) slot.colour.add[k] = c[size_t(k + 4)];
            slot.container->color_transform = slot.colour;
            slot.SetMaterial(show_limb_colours ? plain : nullptr);
        }
        if (swf::MovieClip* clip = cat_clip(*p)) {
            // The clip is restarted on the frame it already shows, so the pose is kept; a negative
            // frame counts as 0.
            clip->restartAt(clip->current_frame < 0 ? 0 : clip->current_frame);
            clip->setPlaying(false);
        }
    }
}

void AnimationTest::copy_face(cats::CatParts& cat) const {
    const std::vector<std::string>& names = cats::cat_face_table().names;
    // An index outside the table leaves the cat's face as it is.
    if (face_index >= 0 && size_t(face_index) < names.size()) cat.set_face(names[size_t(face_index)]);
}

void AnimationTest::go(const std::string& frame_or_label) {
    // A whole number is a frame counted from 0, and anything else is a label. Empty text reads as
    // 0, so it goes to the first frame.
    const std::optional<int32_t> frame = ani_whole_number(frame_or_label);
    ComponentListRef<cats::CatParts> cats = GetSceneComponents<cats::CatParts>();
    for (uint32_t i = 0; i < cats.size(); ++i) {
        cats::CatParts* p = cats[i];
        if (p == nullptr || p->destroyed) continue;
        copy_face(*p);
        swf::MovieClip* clip = cat_clip(*p);
        if (clip == nullptr) continue;
        if (frame) {
            clip->gotoFrame(*frame);
            clip->setPlaying(false);
        } else {
            clip->gotoAndStopLabel(frame_or_label);
        }
        // Each cat draws its own random amount, so cats sent to the same frame need not look
        // alike.
        clip->advance(random_double(0.0, kAniAdvanceFrames, thread_random));
    }
}

std::string AnimationTest::lookup(const std::string& piece) const {
    // Both sides are lowered, so case does not matter. An empty piece is found in every name and
    // lists them all; no match gives an empty text.
    const std::string key = to_lower(piece);
    std::string out;
    for (const std::string& name : animation_names)
        if (to_lower(name).find(key) != std::string::npos) out += (out.empty() ? "" : ", ") + name;
    return out;
}

void AnimationTest::movieclip(const std::string& export_name) {
    // This only sets a request, so the tester's members can still be used on the next line.
    if (scene != nullptr) scene->destroy_requested = true;
    if (director != nullptr) open_animation_test(*director, export_name);
}

void AnimationTest::step_labelled(int32_t direction) {
    ComponentListRef<cats::CatParts> cats = GetSceneComponents<cats::CatParts>();
    for (uint32_t i = 0; i < cats.size(); ++i) {
        cats::CatParts* p = cats[i];
        swf::MovieClip* clip = p != nullptr && !p->destroyed ? cat_clip(*p) : nullptr;
        if (clip == nullptr) continue;
        const int32_t q = clip->frameCount();
        if (q <= 0) continue;
        // One full turn at most: a clip without any label stays where the turn ends.
        for (int32_t tries = 0; tries < q; ++tries) {
            const int32_t c = clip->current_frame < 0 ? 0 : clip->current_frame;
            // The remainder of a negative number is negative in C++, so q is added before the
            // second one: with 10 frames, going back from 0 gives -1, then 9. Going on from 9
            // gives 0.
            clip->gotoFrame((q + (c + direction) % q) % q);
            clip->setPlaying(false);
            clip->advance(random_double(0.0, kAniAdvanceFrames, thread_random));
            // Each cat stops at its own next labelled frame, so cats that stood on different
            // frames may land on different labels.
            if (!clip->currentLabel().empty()) break;
        }
    }
}

std::vector<std::string> AnimationTest::overlay_lines() const {
    std::vector<std::string> lines;
    // Stays like this when there is no live cat with a clip. Otherwise the first such cat speaks
    // for all, its frame counted from 1: frame 0 labelled "Idle" reads "1 (Idle)".
    std::string animation = "0 ()";
    {
        ComponentListRef<cats::CatParts> cats = GetSceneComponents<cats::CatParts>();
        for (uint32_t i = 0; i < cats.size(); ++i)
            if (swf::MovieClip* clip = cats[i] != nullptr && !cats[i]->destroyed ? cat_clip(*cats[i]) : nullptr) {
                animation = std::to_string(std::max(clip->current_frame, 0) + 1) + " (" + clip->currentLabel() + ")";
                break;
            }
    }
    const std::vector<std::string>& faces = cats::cat_face_table().names;
    lines.push_back("Animation: " + animation);
    lines.push_back("Face: " + (face_index >= 0 && size_t(face_index) < faces.size() ? faces[size_t(face_index)] : std::string()));
    // Item frames are shown one higher, so -1, where the keys wrap to, reads as 0.
    lines.push_back("Hat: " + std::to_string(head_item + 1));
    lines.push_back("Neck: " + std::to_string(neck_item + 1));
    lines.push_back("Mask: " + std::to_string(face_item + 1));
    lines.push_back("Weapon: " + std::to_string(weapon_item + 1));
    if (show_limb_colours)
        for (const char* legend : kLegend) lines.push_back(legend);
    return lines;
}

void AnimationTest::update() {
    Scene* s = owning_scene();
    if (s == nullptr) return;
    ControlSet* controls = FindSceneComponent<app::QuilControls>();
    if (controls == nullptr) controls = FindOrCreateSharedComponent<app::QuilControls>();
    if (particles_watch.changed())
        if (auto* core = FindSceneComponent<ParticleCore>()) core->reload();
    // Without controls every key reads as not pressed, and the rest of the update still runs.
    const auto pressed = [controls](int32_t scancode) { return controls != nullptr && controls->get_raw_control(scancode).just_pressed(); };
    const std::vector<std::string>& faces = cats::cat_face_table().names;
    // The face wraps at the end of the table: with 4 faces, 3 is followed by 0. The test for an
    // empty table also guards the remainder against a division by zero.
    if (pressed(kAniKeyF) && !faces.empty()) face_index = (face_index + 1) % int32_t(faces.size());
    for (auto [key, item, count] : {std::tuple<int32_t, int32_t*, int32_t>{kAniKeyH, &head_item, head_item_count},
                                    {kAniKeyN, &neck_item, neck_item_count},
                                    {kAniKeyM, &face_item, face_item_count},
                                    {kAniKeyW, &weapon_item, weapon_count}}) {
        if (!pressed(key)) continue;
        *item += 1;
        // With 3 frames the key steps through 0, 1, 2 and then -1. With a count of 0 each press
        // ends at -1.
        if (*item >= count) *item = -1;
        apply_items();
    }
    {
        ComponentListRef<cats::CatParts> cats = GetSceneComponents<cats::CatParts>();
        for (uint32_t i = 0; i < cats.size(); ++i)
            if (cats[i] != nullptr && !cats[i]->destroyed) copy_face(*cats[i]);
    }
    if (pressed(kAniKeyRight)) step_labelled(1);
    if (pressed(kAniKeyLeft)) step_labelled(-1);
    if (auto* overlay = FindComponentInAnyScene<DebugDisplay>())
        for (const std::string& line : overlay_lines()) overlay->add_line(line);

    int32_t n = 0;
    if (pressed(kAniKeyR) || pressed(kAniKey0)) n = kCats;
    for (int32_t digit = 1; digit <= 9; ++digit)
        if (pressed(kAniKey1 + digit - 1)) n = digit;
    if (n > 0) respawn(n);
    if (pressed(kAniKeyP)) {
        shadows_shown = !shadows_shown;
        ComponentListRef<battlefield::Shadow> shadows = GetSceneComponents<battlefield::Shadow>();
        // Only the shadows present now are changed here; place_cat reads the same switch for later
        // ones.
        for (uint32_t i = 0; i < shadows.size(); ++i)
            if (shadows[i] != nullptr && shadows[i]->shadow_renderer != nullptr) shadows[i]->shadow_renderer->visible = shadows_shown;
    }
    if (pressed(kAniKeyL)) {
        show_limb_colours = !show_limb_colours;
        // Also needed when switching off, since this is what writes the neutral colours, multiply
        // by 1 and add 0, over the flat ones.
        apply_limb_colours();
    }
}

// Returns null when the scene could not be made or is already shutting down, so callers must test
// the result before using it.
AnimationTest* open_animation_test(Director& director, const std::string& clip) {
    Scene* s = director.CreateScene(AnimationTest::kScene);
    if (s == nullptr || s->shutting_down) return nullptr;
    return s->AddComponent<AnimationTest>(s->create_entity(), clip);
}

}  // namespace brennic::debug
