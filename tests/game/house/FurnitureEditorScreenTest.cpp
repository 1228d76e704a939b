// The developer's furniture editor screen on the demo's furniture art: the launcher's entry opens
// it without the campaign; it edits every kind of the art in frame order; the arrows step between
// kinds; Ctrl+S writes the footprints into the data folder; its drawing is the grid and the
// painted tiles in their colours; and closing it asks about unsaved changes only.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/house/FurnitureEditorScreen.h"
#include "game/view/menus/DevLauncher.h"
#include "game/view/menus/Menus.h"
#include "rendering/ImmediateMode.h"
#include "resource_manager/FurnitureInfo.h"
#include "tests/game/dialogue/DialogueWorld.h"
#include "tests/game/support/DemoArtShell.h"

namespace brennic::furniture_editor_test {
namespace {

using house::FurnitureEditor;

// The dialogue tests' world (a director with the demo's data under a folder of the test's own,
// the game's controls, key events) with the launcher's and the furniture's art.
struct EditorWorld : dialogue_test::DialogueWorld {
    EditorWorld() { director->context.shell = &art; }
    art_shell::SymbolShell art{[] {
        return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/ui.swf"), &art_shell::drawn_demo_swf("swfs/furniture.swf")};
    }};
};

constexpr int32_t kKeyRight = 79, kKeyLeftCtrl = 224, kKeyS = 22;

// What the editor drew: each primitive with its colour and points.
struct Drawn {
    int32_t primitive = 0;
    float colour[4] = {0, 0, 0, 0};
    std::vector<std::pair<float, float>> points;
};
std::vector<Drawn> drawn;
ImmediateSink recorder() {
    ImmediateSink sink;
    sink.begin = [](int32_t primitive, const float colour[4], float) {
        drawn.push_back({primitive, {colour[0], colour[1], colour[2], colour[3]}, {}});
    };
    sink.vertex = [](float x, float y) { drawn.back().points.emplace_back(x, y); };
    sink.end = [] {};
    return sink;
}

int asked = 0;
bool answer_no() {
    ++asked;
    return false;
}

class FurnitureEditorScreen : public ::testing::Test {
protected:
    FurnitureEditorScreen() {
        install_widget_services();
        view.engine = w.director.get();
        director::set_director_view(w.director->context, &view);
        director::set_saves_user_folder(w.director->context, saves.folder());
        platform_question_ = FurnitureEditor::ask_to_save;
        FurnitureEditor::ask_to_save = &answer_no;
        asked = 0;
    }
    ~FurnitureEditorScreen() override {
        // The editor ends with its scenes, and must not ask the platform then.
        w.director.reset();
        FurnitureEditor::ask_to_save = platform_question_;
    }

    // The launcher's entry pressed; the editor of the scene "House" it opens.
    FurnitureEditor* open_from_the_launcher() {
        Scene* house = w.director->CreateScene("House");
        w.fixed();
        auto* campaign = w.director->shared_scene->AddComponent<director::QuilDirector>(
            w.director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        auto* launcher = static_cast<menus::HousePlaceholder*>(view.open_place(*campaign, director::Place::DeveloperLauncher, *house, {}));
        if (launcher == nullptr) return nullptr;
        w.fixed(3);
        Button* entry = launcher->panel != nullptr ? launcher->panel->get_button("furnitureeditor", false) : nullptr;
        if (entry == nullptr) return nullptr;
        entry->since_click = entry->cooldown + 1.0;
        entry->click(true);
        w.fixed(3);
        Scene* editing = w.director->GetLiveScene("House");
        return editing != nullptr ? static_cast<FurnitureEditor*>(editing->first_of_type(FurnitureEditor::kTypeId)) : nullptr;
    }
    void tap(int32_t scancode) {
        w.send(input_test::key(scancode, true));
        w.fixed();
        w.send(input_test::key(scancode, false));
        w.fixed();
    }

    EditorWorld w;
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    bool (*platform_question_)() = nullptr;
};

TEST_F(FurnitureEditorScreen, TheLaunchersEntryOpensEveryKindOfTheArtInFrameOrderWithoutTheCampaign) {
    FurnitureEditor* editor = open_from_the_launcher();
    ASSERT_NE(editor, nullptr) << "the launcher's entry opens the editor in the scene \"House\"";
    EXPECT_EQ(director::QuilDirector::live(*w.director), nullptr) << "the editor runs without the campaign";
    ASSERT_TRUE(editor->opened);
    const std::vector<std::string>& kinds = editor->editor.labels();
    ASSERT_EQ(kinds.size(), 25u);
    EXPECT_EQ(kinds.front(), "poop");
    EXPECT_EQ(kinds[9], "object_cattree1");
    EXPECT_EQ(kinds.back(), "SparringMat");
    ASSERT_NE(editor->meta, nullptr);
    EXPECT_EQ(editor->meta->footprints.size(), 25u) << "one footprint per kind";
    // The basket's footprint, as the demo's file holds it, is the one being edited.
    const FurnitureFootprint& basket = editor->meta->footprints.at("Basket");
    EXPECT_GT(std::count(basket.tiles.begin(), basket.tiles.end(), uint8_t(1)), 0);

    tap(kKeyRight);
    EXPECT_EQ(editor->editor.current(), 1);
    EXPECT_EQ(editor->renderer->get_movieclip()->currentLabel(), "small_trash_cans") << "the picture follows the kind";
}

TEST_F(FurnitureEditorScreen, CtrlSWritesTheFootprintsIntoTheDataFolderAndClosingAsksOnlyAboutUnsavedChanges) {
    FurnitureEditor* editor = open_from_the_launcher();
    ASSERT_NE(editor, nullptr);
    const std::string written = w.folder + FurnitureMetaResource::kFileName;
    ASSERT_FALSE(std::filesystem::exists(written));
    // One tile of the first kind painted solid.
    ASSERT_TRUE(editor->editor.paint(-12.0 + 0.5, -12.0 + 0.5, 1));
    editor->editor.end_stroke();
    ASSERT_TRUE(editor->editor.unsaved());
    w.send(input_test::key(kKeyLeftCtrl, true));
    tap(kKeyS);
    w.send(input_test::key(kKeyLeftCtrl, false));
    w.fixed();
    ASSERT_TRUE(std::filesystem::exists(written)) << "saved into the data folder, not the demo's";
    EXPECT_FALSE(editor->editor.unsaved());
    FurnitureMetaResource read;
    std::string error;
    const std::vector<char> bytes = [&] {
        std::ifstream in(written, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_TRUE(parse_furniture_info(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), read, error)) << error;
    EXPECT_EQ(read.footprints.size(), 25u);
    EXPECT_EQ(read.footprints.at("poop").tiles[0], 1);

    // Saved: closing does not ask. Changed again: closing asks once, and "No" writes nothing.
    editor->end();
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(editor->editor.paint(-12.0 + 1.5, -12.0 + 0.5, 2));
    const auto stamp = std::filesystem::last_write_time(written);
    editor->end();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(std::filesystem::last_write_time(written), stamp);
}

TEST_F(FurnitureEditorScreen, ItDrawsTheGridAndEachPaintedTileInTheColourOfItsKind) {
    FurnitureEditor* editor = open_from_the_launcher();
    ASSERT_NE(editor, nullptr);
    // A blank kind, so only the tiles painted here are filled.
    FurnitureFootprint& shown = editor->editor.footprint();
    shown.tiles.fill(0);
    shown.tiles[size_t(3 * 24 + 5)] = 2;   // a surface at tile (5, 3)
    shown.tiles[size_t(20 * 24 + 0)] = 5;  // a dropping's spot at tile (0, 20)
    drawn.clear();
    const ImmediateSink before = set_immediate_sink(recorder());
    editor->draw_to_camera();
    set_immediate_sink(before);
    ASSERT_EQ(drawn.size(), 50u + 2u) << "25 lines each way, then the two tiles";
    for (size_t i = 0; i < 50; ++i) {
        EXPECT_EQ(drawn[i].primitive, kImmediateLineStrip);
        EXPECT_FLOAT_EQ(drawn[i].colour[0], 0.5f);
        EXPECT_FLOAT_EQ(drawn[i].colour[3], 1.0f);
    }
    EXPECT_EQ(drawn[0].points, (std::vector<std::pair<float, float>>{{-12.0f, -12.0f}, {-12.0f, 12.0f}}));
    EXPECT_EQ(drawn[49].points, (std::vector<std::pair<float, float>>{{-12.0f, 12.0f}, {12.0f, 12.0f}}));
    // Tiles start at the grid's lower left: tile (5, 3) covers [-7, -6] by [-9, -8].
    const Drawn& surface = drawn[50];
    EXPECT_FLOAT_EQ(surface.colour[0], 0.2f);
    EXPECT_FLOAT_EQ(surface.colour[2], 0.5f);
    float min_x = 99, max_x = -99, min_y = 99, max_y = -99;
    for (auto [x, y] : surface.points) {
        min_x = std::min(min_x, x), max_x = std::max(max_x, x), min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    }
    EXPECT_EQ((std::array<float, 4>{min_x, max_x, min_y, max_y}), (std::array<float, 4>{-7, -6, -9, -8}));
    EXPECT_FLOAT_EQ(drawn[51].colour[0], 0.5f);
    EXPECT_FLOAT_EQ(drawn[51].colour[1], 0.3f);
}

}  // namespace
}  // namespace brennic::furniture_editor_test
