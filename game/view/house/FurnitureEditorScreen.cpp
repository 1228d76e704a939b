// The developer's furniture editor screen.
#include "game/view/house/FurnitureEditorScreen.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/tags/Timeline.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/BasicControls.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "platform/MessageBox.h"
#include "rendering/ImmediateMode.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/diagnostics/Logger.h"

namespace brennic::house {

namespace {

// Keyboard scancodes of the keys the editor reads raw.
constexpr int32_t kKeyLeft = 80, kKeyRight = 79, kKeyLeftCtrl = 224, kKeyRightCtrl = 228, kKeyLeftShift = 225,
                  kKeyRightShift = 229, kKeyTab = 43, kKeyP = 19, kKeyZ = 29, kKeyS = 22;

// Red, green, blue and opacity, each as a fraction from 0 to 1.
struct TileColour {
    float r, g, b, a;
};
constexpr TileColour kGridColour{0.5f, 0.5f, 0.5f, 1.0f};
// The index is the tile value stored in the footprint: 1 black, 2 blue, 3 red, 4 yellow, 5 brown,
// in step with the help lines. Entry 0 only holds the place of the empty tile, which
// draw_to_camera skips. A new tile value needs an entry here, or it is not drawn.
constexpr TileColour kTileColours[] = {{0, 0, 0, 0},       {0, 0, 0, 0.5f},       {0.2f, 0.2f, 0.5f, 0.5f},
                                       {0.5f, 0, 0, 0.5f}, {0.5f, 0.5f, 0, 0.5f}, {0.5f, 0.3f, 0.1f, 0.5f}};

bool ask_with_the_platform() { return ask_yes_no("!!!", "Save changes to furniture_info.data?"); }

}  // namespace

// Held as a pointer so that another function can answer in place of the question box. Setting it
// to null makes end() leave unsaved changes unsaved without asking.
bool (*FurnitureEditor::ask_to_save)() = &ask_with_the_platform;

std::string FurnitureEditor::meta_path() { return resource_layers().data_folder() + FurnitureMetaResource::kFileName; }

// The pairs put the frame number first so that the sort goes by frame; labels that share a frame
// fall back to alphabetical order. For example "b" on frame 1 and "a" on frame 5 give "b", "a".
// Without a renderer or a clip definition the list is empty.
std::vector<std::string> FurnitureEditor::frame_labels() const {
    std::vector<std::pair<int32_t, std::string>> by_frame;
    swf::MovieClip* clip = renderer != nullptr ? renderer->get_movieclip() : nullptr;
    if (clip != nullptr && clip->definition() != nullptr)
        for (const auto& [label, frame] : clip->definition()->frame_of_label) by_frame.emplace_back(frame, label);
    std::sort(by_frame.begin(), by_frame.end());
    std::vector<std::string> labels;
    for (auto& [frame, label] : by_frame) labels.push_back(std::move(label));
    return labels;
}

// Each early return leaves `opened` false, and update, prerender, draw_to_camera and end do
// nothing in that state. A failed start therefore leaves an inert screen, not a half-working one.
void FurnitureEditor::init() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    if ((core = s->AddComponent<RenderCore>(s->create_entity(), 48)) != nullptr) {
        core->pixels_per_unit = kZoom;
        core->y_sign = -1;
    }
    if ((camera = s->AddComponent<Camera>(s->create_entity())) != nullptr) {
        camera->set_main();
        if (Transform* t = camera->GetOrAddComponent<Transform>()) {
            // The previous values are set along with the current ones, so the two agree from the
            // start and this placement does not read as a movement.
            t->scale = {1.25, 1.25};
            t->position.y += 1.3;
            t->previous_position = t->position;
            t->previous_scale = t->scale;
        }
    }
    controls = FindOrCreateSharedComponent<BasicControls>();
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    // The symbol is looked up before the renderer is added, so missing art leaves `renderer` null
    // for the test below. The clip is stopped because update() chooses its frame by label.
    if (Entity* e = s->create_entity(); e != nullptr && shell != nullptr && shell->has_symbol("Furniture")) {
        renderer = s->AddComponent<Renderer>(e, std::string("Furniture"));
        if (renderer != nullptr) renderer->stop();
    }
    if (renderer == nullptr) {
        Logger::warning("the furniture editor has no art named \"Furniture\" in the loaded files; nothing to edit", "House");
        return;
    }
    transform = GetOrAddComponent<Transform>();
    const std::vector<std::string> labels = frame_labels();
    // An empty string from the check means that the labels are accepted; any other text is the
    // error to report.
    if (const std::string wrong = FootprintEditor::check_labels(labels); !wrong.empty()) Logger::raise_error(wrong, "House");
    if (labels.empty()) return;
    meta = FurnitureMetaResource::Get();
    // With no furniture data loaded, editing starts from an empty resource with no entries, so the
    // editor always has something to open.
    if (meta == nullptr) {
        meta = std::make_shared<FurnitureMetaResource>();
        meta->header_value = 1;
        meta->count = 0;
    }
    editor.open(labels, *meta);
    // Set last, once the renderer, the labels and the data exist. The per-frame methods use
    // `renderer` without a null test on the strength of this flag.
    opened = true;
}

void FurnitureEditor::update() {
    if (!opened || controls == nullptr) return;
    auto key = [this](int32_t code) -> Control& { return controls->get_raw_control(code); };
    for (const char* line : kHelp) Logger::debug_display(line, "");
    // Shift is read once here and handed to both steps; it changes how the editor steps, not
    // whether it does.
    const bool shift = key(kKeyLeftShift).is_down() || key(kKeyRightShift).is_down();
    if (key(kKeyLeft).just_pressed()) editor.step(-1, shift);
    if (key(kKeyRight).just_pressed()) editor.step(1, shift);
    renderer->gotoAndStopLabel(editor.current_kind());
    Logger::debug_display("Current Piece", editor.current_kind());
    if (editor.unsaved()) Logger::debug_display("*UNSAVED CHANGES*", "");
    // The held state is read, not the press, so dragging paints in each frame. When both buttons
    // are down the left one wins.
    const bool click = controls->mouse_left.is_down(), second = controls->mouse_right.is_down();
    const Vec2D mouse = camera != nullptr ? camera->mouse_position() : Vec2D{};
    if (click) {
        FootprintEditor::Brush held;
        held.left_ctrl = key(kKeyLeftCtrl).is_down();
        held.left_shift = key(kKeyLeftShift).is_down();
        held.tab = key(kKeyTab).is_down();
        held.p = key(kKeyP).is_down();
        editor.paint(mouse.x, mouse.y, FootprintEditor::brush_tile(held));
    } else if (second) {
        // Tile 0 is the empty one, so the right button erases whatever keys are held.
        editor.paint(mouse.x, mouse.y, 0);
    }
    // While a button is held Ctrl chooses a brush tile, so the shortcuts wait until both are up.
    // This also keeps an undo or a save from running in the same frame as a paint call.
    if (!click && !second && (key(kKeyLeftCtrl).is_down() || key(kKeyRightCtrl).is_down())) {
        if (key(kKeyZ).just_pressed()) editor.undo();
        if (key(kKeyS).just_pressed()) editor.save(meta_path());
    }
    // Closes the stroke, so that the painting done between press and release is undone as one
    // step.
    if (controls->mouse_left.just_released() || controls->mouse_right.just_released()) editor.end_stroke();
    // Repeated after the edits so that the picture agrees with the editor's kind at the end of the
    // frame, whatever the calls above did.
    renderer->gotoAndStopLabel(editor.current_kind());
}

void FurnitureEditor::prerender() {
    // Only queues the component on its layer; the grid and the tiles are drawn in draw_to_camera.
    if (opened && core != nullptr) core->submit_packet(this, transform, kLayer, 0);
}

void FurnitureEditor::draw_to_camera() {
    if (!opened) return;
    set_immediate_line_width(2.0f);
    set_immediate_colour(kGridColour.r, kGridColour.g, kGridColour.b, kGridColour.a);
    // 24 cells need 25 lines each way, hence the inclusive bound: i = 0 gives the line at -12 and
    // i = 24 the one at 12.
    for (int32_t i = 0; i <= 2 * kHalf; ++i) {
        immediate_begin(kImmediateLineStrip);
        immediate_vertex(i - kHalf, -kHalf);
        immediate_vertex(i - kHalf, kHalf);
        immediate_end();
        immediate_begin(kImmediateLineStrip);
        immediate_vertex(-kHalf, i - kHalf);
        immediate_vertex(kHalf, i - kHalf);
        immediate_end();
    }
    const FurnitureFootprint& shown = editor.footprint();
    for (int32_t y = 0; y < FurnitureFootprint::kSide; ++y)
        for (int32_t x = 0; x < FurnitureFootprint::kSide; ++x) {
            // Tiles are stored row by row: with a side of 24, column 3 of row 2 is at 2 * 24 + 3 =
            // 51.
            const uint8_t tile = shown.tiles[size_t(y * FurnitureFootprint::kSide + x)];
            // Values beyond the colour table are skipped as well as empty ones, which keeps the
            // lookup below within its bounds.
            if (tile == 0 || tile >= std::size(kTileColours)) continue;
            const TileColour& c = kTileColours[tile];
            set_immediate_colour(c.r, c.g, c.b, c.a);
            // Shifts the footprint so that its middle lies on the origin: column 0 covers -12 to
            // -11 and column 23 covers 11 to 12.
            immediate_fill_rect(x - kHalf, x - kHalf + 1, y - kHalf, y - kHalf + 1);
        }
}

void FurnitureEditor::end() {
    // The order of the tests matters: the question comes up only for an opened editor with unsaved
    // changes, and a "no" lets the changes go.
    if (opened && editor.unsaved() && ask_to_save != nullptr && ask_to_save()) editor.save(meta_path());
}

}  // namespace brennic::house
