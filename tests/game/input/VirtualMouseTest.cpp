// The virtual mouse: navigation grids and their layout, the cursor jumping along a grid and
// along button links with the pad, and the stick moving the real cursor at its shaped speed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>

#include "common/FakeInputDevices.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/Startup/ApplicationBase.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "engine/input/InputWorld.h"
#include "engine/widgets/WidgetWorld.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "common/TempFolder.h"

using namespace brennic::app;

namespace brennic {
namespace {

using namespace input_test;

class PadApp : public ApplicationBase {
public:
    explicit PadApp(const std::string& folder) {
        InputCore::reset_program_state();
        settings.folder = folder;
        settings.read("settings.txt");
        steam.init(&settings);
    }
};

// A desktop of the virtual screen's size, so window and screen pixels coincide, and a
// screen-space camera whose mouse is the game's mouse.
class VirtualMouseWorld : public ::testing::Test {
protected:
    VirtualMouseWorld() {
        devices.width = 1280;
        devices.height = 720;
        std::string pattern = brennic::test::temp_name("quill_vmouse_XXXXXX");
        folder = std::string(mkdtemp(pattern.data())) + "/";
        app = std::make_unique<PadApp>(folder);
        q = app->shared_scene->AddComponent<QuilControls>(app->shared_scene->create_entity());
        vm = q->entity->GetComponent<VirtualMouse>();
        scene = app->director.CreateScene("Menu");
        scene->AddComponent<RenderCore>(scene->create_entity(), 1);
        camera = scene->AddComponent<Camera>(scene->create_entity());
        camera->set_screen_space({1280.0, 720.0});
        camera->render_mode = 1;
        WidgetHooks& h = widget_hooks();
        h.find_cameras_for_layer = [this](Component*, int32_t) { return std::vector<Component*>{camera}; };
        h.main_camera = [this](Component*) -> Component* { return camera; };
        h.mouse_position = [this](Component*) { return q->mouse_screen_position(); };
        h.y_sign = [this](Component*) { return y_sign; };
    }
    ~VirtualMouseWorld() override {
        app->director.destroy_all();
        app.reset();
        std::filesystem::remove_all(folder);
    }
    void send(PlatformEvent e) { app->director.DispatchEvent(events::OnSystemEvent, e); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            app->director.update();
            app->director.unlocked_update(1.0 / 60.0);
        }
    }
    void tap_pad(int32_t button) {
        send(pad_button(1, button, true));
        step();
        send(pad_button(1, button, false));
        step();
    }
    Vec2D cursor() const { return {devices.mouse_x, devices.mouse_y}; }
    // The menu art's two buttons, the pad's right leading from the first to the second.
    std::pair<Button*, Button*> two_linked_buttons() {
        menu_file = disptest::load_file(widget_test::menu_tags());
        widget_test::shapes_with_bounds();
        Renderer* r = scene->AddComponent<Renderer>(scene->create_entity());
        r->set_display_object(disptest::instantiate(*menu_file, 10));
        Button* a = scene->AddComponent<Button>(scene->create_entity());
        a->init_with_clip(r->find_child("btn_a"), {}, u"", r);
        Button* b = scene->AddComponent<Button>(scene->create_entity());
        b->init_with_clip(r->find_child("btn_b"), {}, u"", r);
        a->set_neighbor(kNavRight, b, true);
        return {a, b};
    }

    FakeInputDevices devices;
    std::string folder;
    std::unique_ptr<PadApp> app;
    QuilControls* q = nullptr;
    VirtualMouse* vm = nullptr;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    int32_t y_sign = 1;
    decltype(disptest::load_file(widget_test::menu_tags())) menu_file;
};

constexpr int32_t kPadSouth = 0, kPadLeft = 13, kPadRight = 14;

TEST_F(VirtualMouseWorld, TheVirtualMouseBringsARenderCoreAndAScreenSpaceCamera) {
    ASSERT_NE(vm, nullptr);
    Scene* shared = app->shared_scene;
    auto* core = static_cast<RenderCore*>(shared->first_of_type(RenderCore::kTypeId));
    auto* view = static_cast<Camera*>(shared->first_of_type(Camera::kTypeId));
    ASSERT_NE(core, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(core->layers.size(), 1u);
    EXPECT_NE(core->entity, vm->entity);
    EXPECT_NE(view->entity, vm->entity);
    EXPECT_NE(view->entity, core->entity);
    EXPECT_EQ(view->core, core);
    EXPECT_EQ(view->pixels_per_unit, 1.0);
    EXPECT_EQ(view->y_sign, 1);
    EXPECT_EQ(view->transform->position, (Vec3D{640, 360, 0}));
    // World points are virtual-screen pixels, y downwards.
    EXPECT_EQ(view->world_to_screen({0, 0}), (Vec2D{0, 0}));
    EXPECT_EQ(view->world_to_screen({1280, 720}), (Vec2D{1280, 720}));
}

TEST_F(VirtualMouseWorld, GridsLayOutRowsAndLinkThemByTheCameraDirection) {
    ASSERT_NE(vm, nullptr) << "the game's controls bring a virtual mouse";
    VirtualNavGrid* grid = scene->AddComponent<VirtualNavGrid>(scene->create_entity());
    add_navigation_grid(*grid, {10, 20}, {100, 50}, 3, 2, 4, 7);
    ASSERT_EQ(grid->points.size(), 6u);
    EXPECT_EQ(grid->points[0].left, 7);
    EXPECT_EQ(grid->points[3].left, 7);
    EXPECT_EQ(grid->points[1].left, 0);
    EXPECT_EQ(grid->points[2].right, -1);
    EXPECT_EQ(grid->points[0].down, 3);
    EXPECT_EQ(grid->points[3].up, 0);
    EXPECT_EQ(grid->points[0].up, -1);
    EXPECT_EQ(grid->points[5].position, (Vec2D{210, 70}));
    EXPECT_EQ(grid->points[4].value, 4);
    add_navigation_grid(*grid, {0, 0}, {1, 1}, 0, 5, -1, -1);
    EXPECT_EQ(grid->points.size(), 6u);
    // In a world whose y points up, the next row is up.
    y_sign = -1;
    grid->camera = ComponentHandle(camera);
    add_navigation_grid(*grid, {0, 0}, {1, 1}, 1, 2, -1, -1);
    EXPECT_EQ(grid->points[6].up, 7);
    EXPECT_EQ(grid->points[7].down, 6);

    double d = 0;
    EXPECT_EQ(grid->nearest_point({12, 22}, &d), 0);
    EXPECT_NEAR(d, std::sqrt(8.0), 1e-12);
    grid->points[0].disabled = true;
    EXPECT_EQ(grid->nearest_point({12, 22}), 7) << "(0, 1) is nearer than (110, 20)";
    VirtualNavGrid empty;
    EXPECT_EQ(empty.nearest_point({0, 0}, &d), -1);
    EXPECT_TRUE(std::isinf(d));
}

TEST_F(VirtualMouseWorld, ThePadBringsAFarCursorOntoTheGridThenMovesAlongIt) {
    VirtualNavGrid* grid = scene->AddComponent<VirtualNavGrid>(scene->create_entity());
    add_navigation_grid(*grid, {100, 100}, {100, 0}, 3, 1, -1, -1);
    q->warp_mouse(120, 100); // 20 pixels from point 0
    step();
    tap_pad(kPadRight);
    EXPECT_EQ(cursor(), (Vec2D{100, 100})) << "the first press lands on the nearest point";
    tap_pad(kPadRight);
    EXPECT_EQ(cursor(), (Vec2D{200, 100}));
    tap_pad(kPadRight);
    tap_pad(kPadRight);
    EXPECT_EQ(cursor(), (Vec2D{300, 100})) << "no right neighbour: it stays";
    tap_pad(kPadLeft);
    EXPECT_EQ(cursor(), (Vec2D{200, 100}));
    EXPECT_TRUE(q->mouse_override_active);
}

TEST_F(VirtualMouseWorld, ThePadJumpsAlongButtonLinks) {
    auto file = disptest::load_file(widget_test::menu_tags());
    widget_test::shapes_with_bounds();
    Renderer* r = scene->AddComponent<Renderer>(scene->create_entity());
    r->set_display_object(disptest::instantiate(*file, 10));
    auto make = [&](const char* name) {
        Button* b = scene->AddComponent<Button>(scene->create_entity());
        b->init_with_clip(r->find_child(name), {}, u"", r);
        return b;
    };
    Button* a = make("btn_a");
    Button* b = make("btn_b");
    a->set_neighbor(kNavRight, b, true);
    q->warp_mouse(50, 50);
    step();
    tap_pad(kPadRight);
    EXPECT_EQ(cursor(), (Vec2D{250, 50}));
    EXPECT_EQ(vm->selected_button.get(), b);
    // An override of a live owner in this scene decides first; a null answer falls back.
    Button* asked_from = nullptr;
    vm->SetNavigationOverride(camera, [&](int32_t, Button* from) -> Button* {
        asked_from = from;
        return nullptr;
    });
    tap_pad(kPadLeft);
    EXPECT_EQ(asked_from, b);
    EXPECT_EQ(cursor(), (Vec2D{50, 50}));
    vm->SetNavigationOverride(camera, [&](int32_t, Button*) { return b; });
    tap_pad(kPadLeft);
    EXPECT_EQ(cursor(), (Vec2D{250, 50}));
    camera->destroy_entity();
    step();
    EXPECT_FALSE(vm->navigation_override) << "a dead owner ends its override";
}

// The cursor stays on the button the pad put it on while the button moves, but once another
// part of the game puts the cursor somewhere else, it is not pulled back onto the button.
TEST_F(VirtualMouseWorld, TheCursorFollowsItsButtonUntilOtherCodePutsItElsewhere) {
    auto [a, b] = two_linked_buttons();
    q->warp_mouse(50, 50);
    step();
    tap_pad(kPadRight);
    ASSERT_EQ(vm->selected_button.get(), b);
    const Vec2D on_b = cursor();
    // The panel slides: the cursor goes with its button.
    b->offset.x += 100;
    step(2);
    EXPECT_EQ(cursor(), (Vec2D{on_b.x + 100, on_b.y}));
    EXPECT_EQ(vm->selected_button.get(), b);
    // The game puts the cursor on a point of the board.
    q->warp_mouse(700, 420);
    step(3);
    EXPECT_EQ(cursor(), (Vec2D{700, 420}));
    EXPECT_EQ(vm->selected_button.get(), nullptr);
    // The pad still jumps along the links from the button.
    b->offset.x -= 100;
    q->warp_mouse(on_b.x, on_b.y);
    step();
    tap_pad(kPadLeft);
    EXPECT_EQ(vm->selected_button.get(), a);
}

// The pad's select on the button its cursor was put on clicks it, however long it is held; the
// button a hotkey armed is let go when the pad puts the cursor on a button.
TEST_F(VirtualMouseWorld, ThePadsSelectClicksTheButtonItsCursorRestsOn) {
    auto [a, b] = two_linked_buttons();
    int clicks = 0;
    b->on_click = [&clicks] { ++clicks; };
    ButtonManager* manager = b->live_manager();
    ASSERT_NE(manager, nullptr);
    for (const int held : {1, 8}) {
        SCOPED_TRACE(held);
        clicks = 0;
        q->warp_mouse(50, 50);
        step();
        manager->set_armed(a);
        tap_pad(kPadRight);
        ASSERT_EQ(vm->selected_button.get(), b);
        EXPECT_EQ(manager->armed_button(), nullptr);
        send(pad_button(1, kPadSouth, true));
        step(held);
        EXPECT_EQ(clicks, 0) << "a button is clicked as the press ends";
        send(pad_button(1, kPadSouth, false));
        step(2);
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(VirtualMouseWorld, TheStickMovesTheCursorWithTheSquareOfItsShapedLength) {
    q->warp_mouse(100, 300);
    step();
    send(pad_axis(1, 0, 32767)); // left stick fully right
    step(60);
    EXPECT_NEAR(cursor().x, 1100.0, 1000.0 / 60.0 + 1e-6);
    EXPECT_NEAR(cursor().y, 300.0, 1e-6);
    // A deflection below the dead zone moves nothing.
    send(pad_axis(1, 0, 6000));
    step();
    const Vec2D rest = cursor();
    step(10);
    EXPECT_EQ(cursor(), rest);
}

// Part deflections: past the dead zone (0.3) the length is stretched to 0..1 and squared, so
// 0.65 of the way moves at a quarter of full speed (250 px/s), along the stick's direction.
TEST_F(VirtualMouseWorld, PartDeflectionsMoveAtTheSquareOfTheStretchedLength) {
    const struct {
        const char* name;
        int32_t x, y;         // axis values
        double dx, dy;        // pixels in one second
    } cases[] = {
        {"0.65 right", 21299, 0, 250.0, 0.0},
        {"0.65 down-right", 15061, 15061, 176.8, 176.8},
        {"0.4 left", -13107, 0, -20.4, 0.0},
        {"0.65 up", 0, -21299, 0.0, -250.0},
    };
    q->warp_mouse(600, 400);
    step();
    for (const auto& c : cases) {
        send(pad_axis(1, 0, 0));
        send(pad_axis(1, 1, 0));
        step();
        const Vec2D start = cursor();
        send(pad_axis(1, 0, c.x));
        send(pad_axis(1, 1, c.y));
        step(60);
        // One step either way: the press lands between steps.
        const double slack = std::hypot(c.dx, c.dy) / 60.0 + 0.2;
        EXPECT_NEAR(cursor().x - start.x, c.dx, slack) << c.name;
        EXPECT_NEAR(cursor().y - start.y, c.dy, slack) << c.name;
    }
}

TEST_F(VirtualMouseWorld, PoppingAPositionPutsTheCursorBack) {
    q->warp_mouse(400, 200);
    vm->PushPosition(q->mouse_screen_position());
    q->warp_mouse(10, 10);
    vm->PopPosition(true);
    EXPECT_EQ(cursor(), (Vec2D{400, 200}));
    EXPECT_TRUE(vm->saved_positions.empty());
    vm->PopPosition(true); // nothing saved: nothing happens
    EXPECT_EQ(cursor(), (Vec2D{400, 200}));
}

} // namespace
} // namespace brennic
