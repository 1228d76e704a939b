// The demo's title screen as the game shows it before its menu is built from widgets: the four
// button boards stay on their "up" frame, the "_H" highlight markers beside them are hidden, and
// each board carries its own caption from the demo's strings (in the language chosen).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic;
using namespace brennic::swf;

namespace {

std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TitleScreen, FourStillBoardsWithoutMarkersEachCarryTheirOwnCaption) {
    const std::filesystem::path demo = std::filesystem::path(QUILL_SOURCE_DIR) / "demo";
    CsvTable table;
    parse_csv(table, read_text(demo / "data/text/main_menu.csv"));
    strings_database().load_table(table, "data/text");
    disptest::setup();
    install_draw_hooks();
    install_drawing_display_hooks();
    const std::string bytes = read_text(demo / "swfs/ui.swf");
    SWF file;
    file.load_from_memory("swfs/ui.swf", std::vector<uint8_t>(bytes.begin(), bytes.end()), false, 1.0);
    ASSERT_TRUE(file.ok()) << file.error;
    const auto found = file.dictionary.symbol_classes.find("TitleScreen");
    ASSERT_NE(found, file.dictionary.symbol_classes.end());

    struct Board {
        const char* button;
        const char* key;
        const char16_t* en;
        const char16_t* de;
    };
    const Board boards[] = {
        {"btn_play", "MAIN_MENU_PLAY", u"Play", u"Spielen"},
        {"btn_settings", "MAIN_MENU_SETTINGS", u"Settings", u"Einstellungen"},
        {"btn_quit", "MAIN_MENU_QUIT", u"Quit", u"Beenden"},
        {"btn_feedback", "MAIN_MENU_MEOW", u"Meow!", u"Miau!"},
    };
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        strings_database().set_language(language);
        disptest::Owned owned(file.dictionary.get_character(static_cast<uint32_t>(found->second))->instantiate());
        auto* screen = static_cast<MovieClip*>(owned.object);
        screen->onParentFrame();
        // Ten frames at a time, so that every state frame of a cycling button would come round.
        for (int step = 0; step < 7; ++step) {
            screen->advance(10.0);
            for (const Board& b : boards) {
                auto* button = dynamic_cast<MovieClip*>(screen->getChildByName(b.button));
                ASSERT_NE(button, nullptr) << b.button;
                EXPECT_EQ(button->current_frame, 0) << b.button << " stays on its up frame";
                DisplayObject* marker = screen->getChildByName(std::string("_H") + b.button);
                ASSERT_NE(marker, nullptr) << b.button;
                EXPECT_FALSE(marker->drawn()) << "the highlight marker of " << b.button << " is hidden";
                DisplayObject* caption = screen->getChildByName(b.key);
                ASSERT_TRUE(caption != nullptr && caption->kind() == 5) << b.key;
                EXPECT_TRUE(caption->drawn()) << b.key;
                EXPECT_EQ(static_cast<DynamicTextBox*>(caption)->text, std::string(language) == "de" ? b.de : b.en);
            }
        }
    }
    strings_database().set_language("en");
}

} // namespace
