/*
 * Sets up a screen-space scene with four cats, a button panel and a song window, and keeps the
 * music in line with the choices. init adds one entry per cat, null included, so that a cat's
 * index matches its button names and its place in the art. Buttons reach the cats through press;
 * the window edits plain members, and update reads song, track and filter back and passes them on
 * in each frame. Panel, music and art may each be absent, and the code works with what is there.
 */
#include "game/view/cats/SingingCatTest.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatContent.h"
#include "game/view/app/QuilControls.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/SingingCat.h"
#include "game/view/music/GameAudio.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

// The animator table the test cats share: idle, weak and dead.
constexpr int32_t kSingingTestStateTable = 1725;
constexpr int32_t kSingingTestScancodeR = 21;
constexpr int32_t kSingingTestCatLayer = 30;

// What a mood button does, found by its suffix: set the state, start the animation if there is
// one, then play the voice. "Death" enters state 2 and plays "dying"; "Sad" enters state 1 with
// its loop alone.
struct SingingTestMood {
    const char* suffix;
    int32_t state;
    const char* animation;  // null: the state's own loop
    const char* voice;
};
constexpr std::array<SingingTestMood, 8> kSingingTestMoods = {{
    {"Angry", 0, "attack", "Angry"},
    {"Happy", 0, nullptr, "Happy"},
    {"Normal", 0, nullptr, "Normal"},
    {"Hit", 0, "hit", "Hit"},
    {"Death", 2, "dying", "Death"},
    {"Hiss", 0, nullptr, "Hiss"},
    {"Purr", 0, nullptr, "Purr"},
    {"Sad", 1, nullptr, "Sad"},
}};

constexpr const char* kSingingTestTracks[] = {"map", "battle", "event", "boss"};
// Matched to the names above by index, so both lists must keep the same order and length: "battle"
// is entry 1 and gives layer 0.
constexpr int32_t kSingingTestTrackLayers[] = {1, 0, 2, 3};
constexpr const char* kSingingTestFilters[] = {"None", "Low Pass", "High Pass", "Band Pass", "Notch Filter"};
// Also matched by index; the negative entry marks "None", which has no type to set.
constexpr int32_t kSingingTestFilterTypes[] = {-1, 0, 2, 1, 3};

// A combo over names; true when the choice changed.
bool singing_test_combo(const char* label, std::string& chosen, const std::vector<std::string>& names) {
    bool changed = false;
    // EndCombo belongs only to a BeginCombo that returned true, so it stays inside the block.
    if (ImGui::BeginCombo(label, chosen.c_str())) {
        for (const std::string& n : names)
            if (ImGui::Selectable(n.c_str(), n == chosen)) {
                chosen = n;
                changed = true;
            }
        ImGui::EndCombo();
    }
    return changed;
}

// A renderer of a clip of the loaded art; without the clip (or without art at all) an empty one
// with a warning, so the scene still runs its cats, voices and music.
Renderer* singing_test_art(Scene* s, Entity* e, const std::string& clip) {
    Shell* shell = s->director != nullptr ? s->director->context.shell : nullptr;
    const bool found = shell != nullptr && shell->has_symbol(clip);
    if (!found) Logger::warning("singing test: the art has no clip \"" + clip + "\"", "cats");
    return s->AddComponent<Renderer>(e, std::string(found ? clip : "none"));
}

// Collects the names of the object's named children in their stored order; anything but a
// container gives an empty list.
std::vector<std::string> singing_test_keys(const RukObject& object) {
    std::vector<std::string> keys;
    if (object.is_container())
        for (const RukObject& child : object)
            if (!child.name.empty()) keys.push_back(child.name);
    return keys;
}

}  // namespace

void SingingCatTest::init() {
    Scene* s = scene;
    if (auto* render_core = s->AddComponent<RenderCore>(s->create_entity(), 48)) {
        render_core->pixels_per_unit = 1.0;
        render_core->y_sign = 1;
    }
    // Zoom 1 over the 1280 x 720 screen: the camera's centre is (640, 360).
    if (auto* camera = s->AddComponent<Camera>(s->create_entity())) camera->set_screen_space({1280.0, 720.0});
    music = FindQuilsicController(director);
    if (music == nullptr && director != nullptr) music = start_game_audio(*director);
    Entity* board = s->create_entity();
    Renderer* art = singing_test_art(s, board, "SingingTestUI");
    // Without art there is no panel, and the button setup further down is skipped while the cats
    // are still made.
    if (art != nullptr && art->display != nullptr) panel = s->AddComponent<MenuPanel>(board, std::string("SingingTestUI"));

    for (size_t i = 0; i < 4; ++i) {
        Entity* e = s->create_entity();
        auto* renderer = singing_test_art(s, e, "CatTest");
        auto* cat_transform = renderer != nullptr ? renderer->GetOrAddComponent<Transform>() : nullptr;
        int32_t cat_layer = kSingingTestCatLayer;
        Vec2D at{};
        // The panel art marks the cats' places with children "0b" to "3b"; a missing one leaves
        // the place at (0, 0) before the shifts.
        const std::string spot = std::to_string(i) + "b";
        if (swf::DisplayObject* child = art != nullptr ? art->find_child(spot) : nullptr) at = {child->matrix.tx, child->matrix.ty};
        at.x -= 20;
        at.y += 20;
        // A child at (300, 400) puts cat 0 at (280, 450) on layer 31 and cat 2, with the later
        // shift, at (320, 420) on layer 30.
        if (i == 0 || i == 3) {
            at.y += 30;
            cat_layer = kSingingTestCatLayer + 1;
        }
        if (i >= 2) at.x += 40;
        if (renderer != nullptr) renderer->set_layer(cat_layer);
        if (cat_transform != nullptr) {
            cat_transform->position.x = at.x;
            cat_transform->position.y = at.y;
            cat_transform->scale = {2.0, 2.0};
            if (i >= 2) cat_transform->flip.x = -1;
        }
        if (auto* animator = s->AddComponent<Animator>(e)) {
            // When use_state_table returns false the names are filled in here; the numbers must
            // match the states in the mood table.
            if (!animator->use_state_table(kSingingTestStateTable) && animator->state_table) {
                animator->state_table->set_state_animation(0, "idle");
                animator->state_table->set_state_animation(1, "weak");
                animator->state_table->set_state_animation(2, "dead");
            }
            animator->default_state = "F";
            animator->start();
            animator->set_state(0, "_DEFAULT");
            if (i >= 2) animator->requested.direction = -1;
        }
        auto* parts = s->AddComponent<CatParts>(e, nullptr, std::string(), false);
        if (parts != nullptr) {
            parts->visuals.Randomize(kAnyGender);
            parts->refresh();
        }
        cats.push_back(parts);
    }

    if (panel != nullptr)
        for (size_t i = 0; i < cats.size(); ++i)
            for (const char* suffix : kButtonSuffixes) {
                const std::string name = std::to_string(i) + suffix;
                std::u16string label;
                // Widened character by character, which is right as long as the labels are plain
                // ASCII.
                for (const char* c = std::string_view(suffix) == "c" ? "Start\nSinging" : suffix; *c != '\0'; ++c)
                    label.push_back(static_cast<char16_t>(*c));
                // The index and the suffix are captured by value, as both loop variables are gone
                // by the time the button is pressed. A name comes out as "2c", for example.
                panel->register_button(name, label, [this, i, s = std::string(suffix)] { press(i, s); });
            }
    // A data folder without the alley's song starts the test on its first song, not on silence.
    if (auto info = get_ruk_or_leave_out("audio/music/music_info.ruk", "content")) {
        const std::vector<std::string> songs = singing_test_keys(info->object);
        if (!songs.empty() && std::find(songs.begin(), songs.end(), song_name) == songs.end()) song_name = songs.front();
    }
    init_imgui();
}

void SingingCatTest::press(size_t cat, const std::string& suffix) {
    // An index past the end counts as a missing cat, and the press is dropped.
    CatParts* parts = cat < cats.size() ? cats[cat] : nullptr;
    if (parts == nullptr) return;
    Animator* animator = parts->GetComponent<Animator>();
    // "c" is the singing switch and not a mood: it flips the cat's flag, and the label then names
    // the opposite action.
    if (suffix == "c") {
        if (parts->singing == nullptr) return;
        parts->singing->singing_enabled = !parts->singing->singing_enabled;
        if (panel != nullptr)
            if (Button* button = panel->get_button(std::to_string(cat) + "c", false)) {
                button->label = parts->singing->singing_enabled ? u"Stop\nSinging" : u"Start\nSinging";
                button->refresh_label();
            }
        return;
    }
    for (const SingingTestMood& mood : kSingingTestMoods) {
        if (suffix != mood.suffix) continue;
        if (suffix == "Hit")
            if (auto* source = parts->GetComponent<AudioSource>()) source->play_sound_event("DamageHealthMed");
        if (animator != nullptr) {
            animator->set_state(mood.state, "_DEFAULT");
            if (mood.animation != nullptr) animator->play(mood.animation);
        }
        parts->play_voice(mood.voice, false, 1.0, 1.0);
        return;
    }
}

void SingingCatTest::reroll_cats() {
    for (CatParts* parts : cats)
        if (parts != nullptr) {
            parts->visuals.Randomize(kAnyGender);
            parts->refresh();
        }
}

// Runs every frame from update, so slider changes reach the music without a change signal. A name
// that is not in the list changes nothing.
void SingingCatTest::apply_filter() {
    if (music == nullptr) return;
    for (size_t i = 0; i < std::size(kSingingTestFilters); ++i) {
        if (filter_name != kSingingTestFilters[i]) continue;
        music->filter_mix_speed = 2.0;
        // Type, frequency and 1/Q are left as they are here, so the fading sound keeps the filter
        // it had.
        if (kSingingTestFilterTypes[i] < 0) {
            // Faded out rather than cut, so switching it off is heard as a sweep back.
            music->filter_mix_target = 0.0f;
            return;
        }
        music->filter_type = kSingingTestFilterTypes[i];
        music->filter_frequency = filter_frequency;
        music->filter_one_over_q = filter_one_over_q;
        music->filter_mix_target = 1.0f;
        return;
    }
}

void SingingCatTest::update() {
    // Hiding the window skips only the base update; the music and the filter still follow the last
    // choices.
    if (show_window) IMGUISceneBase::update();
    if (music != nullptr) {
        for (size_t i = 0; i < std::size(kSingingTestTracks); ++i)
            if (track_name == kSingingTestTracks[i]) music->SetMusicLayer(kSingingTestTrackLayers[i], -1.0);
        // Asked for on every frame with whatever name was chosen last, so a new choice needs no
        // event of its own.
        music->PlayMusic(song_name, 0.5, true);
    }
    if (!reroll_disabled)
        if (auto* controls = FindSceneComponent<QuilControls>())
            if (controls->get_raw_control(kSingingTestScancodeR).just_pressed()) reroll_cats();
    apply_filter();
}

void SingingCatTest::build_gui() {
    // Size and position are set once per run and then left to the user; being static, the flag is
    // shared by all instances of this scene.
    static bool sized = false;
    if (!sized) {
        ImGui::SetNextWindowSize(ImVec2(320, 130));
        // Top right, clear of the panel's title and help.
        ImGui::SetNextWindowPos(ImVec2(940, 16));
        sized = true;
    }
    ImGui::Begin("Select Song");
    std::vector<std::string> songs;
    // Without the file the combo has no entries and song_name stays as it is.
    if (auto info = get_ruk_or_leave_out("audio/music/music_info.ruk", "content")) songs = singing_test_keys(info->object);
    singing_test_combo("Song", song_name, songs);
    singing_test_combo("Track", track_name, {std::begin(kSingingTestTracks), std::end(kSingingTestTracks)});
    ImGui::Separator();
    singing_test_combo("Music Filter", filter_name, {std::begin(kSingingTestFilters), std::end(kSingingTestFilters)});
    if (filter_name != "None") {
        // The filter takes hertz (the bus maps them onto its own scale), so the slider spans the
        // audible range rather than 0 to 1.
        ImGui::SliderFloat("Frequency", &filter_frequency, 20.0f, 20000.0f, "%.0f hz", ImGuiSliderFlags_Logarithmic);
        ImGui::SliderFloat("1/Q", &filter_one_over_q, 0.0f, 1.5f, "%.3f");
    }
    std::vector<std::string> voices;
    // Both groups end up in one list, "voice_sets" first; without the file the voice combos have
    // no entries.
    if (auto catgen = get_ruk_or_leave_out("data/catgen.ruk", "content"))
        for (const char* key : {"voice_sets", "special_voice_sets"})
            for (std::string& v : singing_test_keys(catgen->object.child(key))) voices.push_back(std::move(v));
    for (size_t i = 0; i < cats.size(); ++i) {
        CatParts* parts = cats[i];
        if (parts == nullptr) continue;
        ImGui::Separator();
        const std::string n = std::to_string(i);
        singing_test_combo(("Cat " + n + " Voice").c_str(), parts->visuals.voice, voices);
        // The slider needs a float of its own; writing back only on a change means that a pitch
        // nobody moves is never passed through that float.
        float pitch = static_cast<float>(parts->visuals.pitch);
        if (ImGui::SliderFloat(("Cat " + n + " Pitch").c_str(), &pitch, 0.5f, 2.0f, "%.3f")) parts->visuals.pitch = pitch;
    }
    // ImGui wants End after each Begin, whatever Begin returned, which is why its result is not
    // tested.
    ImGui::End();
}

}  // namespace brennic::cats
