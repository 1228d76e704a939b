// The developer's problem art finder on the demo's art: every shape of the loaded files listed,
// built and sorted by its dropped points, the same art read again without point reduction, its
// keys (steps, sort orders, the displayed form, zoom), its overlay lines, a file that cannot be
// read again and a program that hands it no files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/tags/DefineShape.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/support/DrawnDemoArt.h"
#include "game/support/NullProgramServices.h"
#include "game/view/app/QuilControls.h"
#include "game/view/menus/ProgramServices.h"
#include "game/view/menus/SwfShapeDisplayer.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/brennicswf/tags/SwfWriter.h"

namespace brennic::menus {
namespace {

const std::vector<std::string> kFiles = {"swfs/ui.swf", "swfs/extras.swf", "swfs/cats.swf"};

// The loaded files and the clear colour, as the application hands them over.
class ArtProgram : public test::NullProgramServices {
public:
    std::vector<swf::SWF*> loaded_art_files() override {
        std::vector<swf::SWF*> out;
        for (const std::string& f : kFiles) out.push_back(&art_shell::drawn_demo_swf(f));
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    }
    std::vector<swf::SWF*> extra;
    void set_clear_colour(const std::array<float, 4>& colour) override { clear = colour; }
    std::array<float, 4> clear{0, 0, 0, -1};
};

struct Finder {
    // `first_folder`, when given, lies over the demo's files where the finder reads them again.
    explicit Finder(bool with_program = true, const std::string& first_folder = {}, std::vector<swf::SWF*> extra = {}) {
        program.extra = std::move(extra);
        ResourceManager::clear();
        reset_file_cache();
        std::vector<std::string> folders{std::string(QUILL_SOURCE_DIR) + "/demo/"};
        if (!first_folder.empty()) folders.insert(folders.begin(), first_folder);
        resource_layers().set_folders(folders);
        previous_source = swf::set_file_source(&swf::read_from_resources);
        director->context.shell = &shell;
        if (with_program) set_program_services(*director, &program);
        director->update();
        open_swf_shape_displayer(*director);
        Scene* s = director->GetLiveScene("ArtTests");
        viewer = s != nullptr ? static_cast<SwfShapeDisplayer*>(s->first_of_type(SwfShapeDisplayer::kTypeId)) : nullptr;
        if (viewer != nullptr) controls = viewer->FindOrCreateSharedComponent<app::QuilControls>();
    }
    ~Finder() {
        director.reset();
        swf::set_file_source(previous_source);
        // The other tests build their shapes as the game does.
        swf::shape_build_settings().simplify = true;
        ResourceManager::clear();
        reset_file_cache();
    }
    // A key pressed in this step and let go again.
    void press(int32_t scancode) {
        Control& c = controls->get_raw_control(scancode);
        for (int loop = 0; loop < kInputLoops; ++loop) {
            c.previous[loop] = 0.0;
            c.current[loop] = 1.0;
        }
        viewer->update();
        for (int loop = 0; loop < kInputLoops; ++loop) c.previous[loop] = c.current[loop] = 0.0;
    }
    Renderer* renderer() const { return viewer->renderer; }
    double zoom() const { return renderer()->transform->scale.x; }
    const swf::Tesselator* shown_mesh() const {
        auto* sprite = dynamic_cast<swf::Sprite*>(renderer()->display);
        return sprite != nullptr ? sprite->tesselator : nullptr;
    }

    art_shell::SymbolShell shell{[] {
        std::vector<swf::SWF*> out;
        for (const std::string& f : kFiles) out.push_back(&art_shell::drawn_demo_swf(f));
        return out;
    }};
    ArtProgram program;
    swf::FileSource previous_source = nullptr;
    std::unique_ptr<Director> director = std::make_unique<Director>();
    SwfShapeDisplayer* viewer = nullptr;
    app::QuilControls* controls = nullptr;
};

constexpr int32_t kRight = 79, kLeft = 80, kTab = 43, kEquals = 46, kMinus = 45;
int32_t digit(int32_t n) { return n == 0 ? 39 : 29 + n; }

uint32_t indices(const swf::DefineShape* s) { return s->tesselator != nullptr ? s->tesselator->index_count() : 0; }

size_t shape_tags(const std::string& file) {
    size_t n = 0;
    for (swf::SWFTag* t : art_shell::drawn_demo_swf(file).dictionary.tags) n += dynamic_cast<swf::DefineShape*>(t) != nullptr;
    return n;
}

// A file of one filled shape whose lower edge steps down a fraction of a pixel at a time: the
// game's point reduction drops those steps.
std::vector<uint8_t> stepped_shape_file() {
    using namespace swftest;
    std::vector<Edge> edges{{Edge::Move, 0, 0, 0, 0, -1, 1, -1}};
    for (int i = 0; i < 10; ++i) {
        edges.push_back({Edge::Line, 400, 0});
        edges.push_back({Edge::Line, 0, 3});
    }
    edges.push_back({Edge::Line, 0, 2000});
    edges.push_back({Edge::Line, -4000, 0});
    edges.push_back({Edge::Line, 0, -2030});
    return file(tag(shape_code(1), define_shape_body(1, {{0xFF3060C0}}, {}, edges, 1, 4000, 2030)));
}

TEST(ArtFinder, EveryShapeOfTheLoadedFilesIsListedMostDroppedPointsFirst) {
    // A shape built and tessellated before the finder opens keeps its mesh.
    auto* early = static_cast<swf::DefineShape*>(*std::find_if(
        art_shell::drawn_demo_swf("swfs/cats.swf").dictionary.tags.begin(), art_shell::drawn_demo_swf("swfs/cats.swf").dictionary.tags.end(),
        [](swf::SWFTag* t) { return dynamic_cast<swf::DefineShape*>(t) != nullptr; }));
    early->ensure_built();
    const swf::Tesselator* early_mesh = early->tesselator;
    ASSERT_NE(early_mesh, nullptr);
    const std::filesystem::path over = std::filesystem::temp_directory_path() / ("artfinder_steps_" + std::to_string(::getpid()));
    std::filesystem::create_directories(over / "swfs");
    const std::vector<uint8_t> bytes = stepped_shape_file();
    std::ofstream(over / "swfs" / "steps.swf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    swf::SWF steps;
    ASSERT_TRUE(steps.load_from_memory("swfs/steps.swf", bytes, false, 1.0)) << steps.error;
    Finder f(true, over.string() + "/", {&steps});
    ASSERT_NE(f.viewer, nullptr);
    size_t expected = 1;
    for (const std::string& file : kFiles) expected += shape_tags(file);
    ASSERT_EQ(f.viewer->entries.size(), expected);
    EXPECT_EQ(early->tesselator, early_mesh);
    EXPECT_FALSE(swf::shape_build_settings().simplify) << "point reduction stays off";
    EXPECT_EQ(f.program.clear, (std::array<float, 4>{1.0f, 0.8f, 1.0f, 1.0f}));
    const auto& e = f.viewer->entries;
    for (size_t i = 0; i + 1 < e.size(); ++i) {
        const int32_t a = int32_t(e[i].shape->merged_points), b = int32_t(e[i + 1].shape->merged_points);
        ASSERT_TRUE(a > b || (a == b && indices(e[i].shape) >= indices(e[i + 1].shape))) << i;
    }
    for (const ShapeEntry& each : e) {
        ASSERT_NE(each.unoptimized_shape, nullptr);
        EXPECT_NE(each.unoptimized_shape, each.shape);
        EXPECT_EQ(each.unoptimized_shape->character_id, each.shape->character_id);
        EXPECT_EQ(each.unoptimized_shape->merged_points, 0u) << "built without point reduction";
        EXPECT_TRUE(each.shape->tesselator == nullptr || each.shape->tesselator->tesselated);
    }
    // The stepped shape lost the most points, and has them unreduced.
    EXPECT_EQ(e[0].shape->file_name(), "swfs/steps.swf");
    ASSERT_GT(e[0].shape->merged_points, 0u);
    EXPECT_GT(e[0].unoptimized_shape->tesselator->vertex_count(), e[0].shape->tesselator->vertex_count());
    EXPECT_EQ(f.viewer->current_index, 0);
    EXPECT_TRUE(f.viewer->show_optimized);
    EXPECT_EQ(f.shown_mesh(), e[0].shape->tesselator);

    int64_t verts = 0, total_indices = 0;
    for (const ShapeEntry& each : e) {
        verts += each.shape->tesselator->vertex_count();
        total_indices += indices(each.shape);
    }
    const std::vector<std::string> lines = f.viewer->overlay_lines();
    const std::vector<std::string> expected_lines = {
        "VERTICES: " + std::to_string(e[0].shape->tesselator->vertex_count()),
        "TRIANGLES: " + std::to_string(indices(e[0].shape) / 3),
        "SKIPPED POINTS: " + std::to_string(e[0].shape->merged_points),
        "FILENAME: " + e[0].shape->file_name(),
        "DISPLAYING: Optimized Shape (tab to change)",
        "SORT BY: Skipped Points (numbers to change)",
        "(Press F2 to view wireframes, +/- to zoom)",
        "TOTAL VERTS: " + std::to_string(verts),
        "TOTAL INDICES: " + std::to_string(total_indices),
        "TOTAL VERTS(o): 0",
        "TOTAL INDICES(o): 0",
    };
    EXPECT_EQ(lines, expected_lines);
    // The shape is centred on the entity.
    swf::Rect box = f.renderer()->display->localBounds();
    swf::rect_transform_2d(box, f.renderer()->display->matrix);
    EXPECT_NEAR((box.xmin + box.xmax) / 2, 0.0, 1e-3);
    EXPECT_NEAR((box.ymin + box.ymax) / 2, 0.0, 1e-3);
    std::filesystem::remove_all(over);
}

TEST(ArtFinder, TheKeysStepSortSwitchTheFormAndZoom) {
    Finder f;
    ASSERT_NE(f.viewer, nullptr);
    const int32_t last = int32_t(f.viewer->entries.size()) - 1;
    ASSERT_GT(last, 2);
    // Left on the first keeps the first; Right steps.
    f.press(kLeft);
    EXPECT_EQ(f.viewer->current_index, 0);
    f.press(kRight);
    EXPECT_EQ(f.viewer->current_index, 1);
    // Zoom: = twice, then - once; Tab keeps it and shows the unreduced form.
    f.press(kEquals);
    f.press(kEquals);
    EXPECT_DOUBLE_EQ(f.zoom(), 2.25);
    f.press(kMinus);
    EXPECT_DOUBLE_EQ(f.zoom(), 1.5);
    f.press(kTab);
    EXPECT_FALSE(f.viewer->show_optimized);
    EXPECT_DOUBLE_EQ(f.zoom(), 1.5);
    EXPECT_EQ(f.shown_mesh(), f.viewer->entries[1].unoptimized_shape->tesselator);
    EXPECT_EQ(f.viewer->overlay_lines()[4], "DISPLAYING: Unoptimized Shape (tab to change)");
    // Right on the last keeps the last, and still resets the zoom and the form.
    f.viewer->current_index = last;
    f.press(kEquals);
    f.press(kTab);
    f.press(kRight);
    EXPECT_EQ(f.viewer->current_index, last);
    EXPECT_TRUE(f.viewer->show_optimized);
    EXPECT_DOUBLE_EQ(f.zoom(), 1.0);
    EXPECT_EQ(f.shown_mesh(), f.viewer->entries[size_t(last)].shape->tesselator);

    // The sort orders.
    f.press(digit(3));
    EXPECT_EQ(f.viewer->sort_label, "Triangles (Optimized)");
    const auto& e = f.viewer->entries;
    for (size_t i = 0; i + 1 < e.size(); ++i) ASSERT_GE(indices(e[i].shape), indices(e[i + 1].shape)) << i;
    f.press(digit(4));
    EXPECT_EQ(f.viewer->sort_label, "Triangles (Unoptimized)");
    for (size_t i = 0; i + 1 < e.size(); ++i) ASSERT_GE(indices(e[i].unoptimized_shape), indices(e[i + 1].unoptimized_shape)) << i;
    f.press(digit(2));
    EXPECT_EQ(f.viewer->sort_label, "Triangle Reduction");
    auto ratio = [](const ShapeEntry& x) {
        return indices(x.unoptimized_shape) != 0 ? double(indices(x.shape)) / indices(x.unoptimized_shape) : 1.0;
    };
    for (size_t i = 0; i + 1 < e.size(); ++i) ASSERT_LE(ratio(e[i]), ratio(e[i + 1])) << i;
    // 5 to 9 and 0 go back to the first shape at zoom 1, order and label kept.
    const std::vector<ShapeEntry> order = e;
    for (int32_t n : {5, 6, 7, 8, 9, 0}) {
        f.viewer->current_index = 2;
        f.press(kEquals);
        f.press(digit(n));
        EXPECT_EQ(f.viewer->current_index, 0) << n;
        EXPECT_DOUBLE_EQ(f.zoom(), 1.0) << n;
        EXPECT_EQ(f.viewer->sort_label, "Triangle Reduction") << n;
        EXPECT_TRUE(std::equal(order.begin(), order.end(), e.begin(), [](const ShapeEntry& a, const ShapeEntry& b) {
            return a.shape == b.shape;
        })) << n;
    }
    // 1 right after start-up sorts the same order again.
    f.press(digit(1));
    EXPECT_EQ(f.viewer->sort_label, "Skipped Points");
    for (size_t i = 0; i + 1 < e.size(); ++i) {
        const int32_t a = int32_t(e[i].shape->merged_points), b = int32_t(e[i + 1].shape->merged_points);
        ASSERT_TRUE(a > b || (a == b && indices(e[i].shape) >= indices(e[i + 1].shape))) << i;
    }
}

// A file that cannot be read a second time (here replaced by a damaged one) is named in a
// warning; its shapes are listed as the game draws them, Tab shows that same form and says why.
TEST(ArtFinder, AFileThatCannotBeReadAgainKeepsItsShapesInTheirDrawnForm) {
    const std::filesystem::path over = std::filesystem::temp_directory_path() / ("artfinder_" + std::to_string(::getpid()));
    std::filesystem::create_directories(over / "swfs");
    std::ofstream(over / "swfs" / "extras.swf", std::ios::binary) << "FWS\x0a\x20\x00\x00\x00garbage";
    Finder f(true, over.string() + "/");
    ASSERT_NE(f.viewer, nullptr);
    size_t extras = 0, others = 0;
    for (const ShapeEntry& e : f.viewer->entries) {
        if (e.shape->file_name() == "swfs/extras.swf") {
            ++extras;
            EXPECT_EQ(e.unoptimized_shape, nullptr);
        } else {
            ++others;
            EXPECT_NE(e.unoptimized_shape, nullptr);
        }
    }
    EXPECT_EQ(extras, shape_tags("swfs/extras.swf"));
    EXPECT_GT(others, 0u);
    const auto at = std::find_if(f.viewer->entries.begin(), f.viewer->entries.end(),
                                 [](const ShapeEntry& e) { return e.unoptimized_shape == nullptr; });
    ASSERT_NE(at, f.viewer->entries.end());
    f.viewer->current_index = int32_t(at - f.viewer->entries.begin());
    f.press(kTab);
    EXPECT_FALSE(f.viewer->show_optimized);
    EXPECT_EQ(f.shown_mesh(), at->shape->tesselator);
    EXPECT_EQ(f.viewer->overlay_lines()[4], "DISPLAYING: Optimized Shape: its file could not be read again (tab to change)");
    std::filesystem::remove_all(over);
}

TEST(ArtFinder, WithoutLoadedFilesThereIsNothingToShowAndTheKeysDoNothing) {
    Finder f(false);
    ASSERT_NE(f.viewer, nullptr);
    EXPECT_TRUE(f.viewer->entries.empty());
    for (int32_t key : {kRight, kLeft, kTab, digit(1), digit(2), digit(5), kEquals, kMinus}) f.press(key);
    EXPECT_EQ(f.viewer->current_index, 0);
    EXPECT_EQ(f.viewer->overlay_lines(), std::vector<std::string>{"No shape is loaded"});
    f.director->update();
}

}  // namespace
}  // namespace brennic::menus
