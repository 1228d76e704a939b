// The dynamic text box as a display object, headless: the bounds a clip holding it reports, and
// the one-time localisation by instance name when its parent applies its first frame (on a file
// the art kit made). Fonts as in TextFixtures.h: 'a' is 5 pixels wide, 'b' 6, a line 17.1875 high.
#include <gtest/gtest.h>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "tests/brennicswf/renderer/ArtKitFile.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/brennicswf/renderer/TextFixtures.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic;
using namespace brennic::swf;

namespace {

// The text covers its own rectangle inside the field: a clip around it measures the text, not
// the field, whatever the alignment moves.
TEST(TextBox, AClipHoldingTextReportsTheRectangleOfTheText) {
    textfix::Fonts fonts;
    struct Case {
        uint16_t align;
        float xmin; // in the clip, which places the box 100 pixels right
    };
    // The field's room runs from 2 to 202; "ab" is 11 pixels wide.
    const Case cases[] = {{0, 102.0f}, {1, 291.0f}, {2, 196.5f}};
    for (const Case& c : cases) {
        auto d = textfix::field(fonts.main, 200);
        d->has_layout = true;
        d->align = c.align;
        auto* box = new DynamicTextBox(*d);
        box->set_text(u"ab", false, false);
        box->matrix.tx = 100.0f;
        disptest::Owned clip(new DisplayObjectContainer());
        static_cast<DisplayObjectContainer*>(clip.object)->addChild(box, true);
        const Rect r = clip.object->visibleBounds();
        EXPECT_FLOAT_EQ(r.xmin, c.xmin) << c.align;
        EXPECT_FLOAT_EQ(r.xmax, c.xmin + 11.0f) << c.align;
        EXPECT_FLOAT_EQ(r.ymin, 2.0f) << c.align;
        EXPECT_FLOAT_EQ(r.ymax, 2.0f + 17.1875f) << c.align;
    }
}

TEST(TextBox, AFieldNamedAfterAKeyShowsItsTextFromTheFirstFrame) {
    CsvTable table;
    parse_csv(table, "key,en,de\nGREETING_KEY,Hello,Hallo\nSET_FIRST,Keyed,Schluessel\n");
    strings_database().load_table(table, "test");
    strings_database().set_language("de");
    disptest::setup();
    install_draw_hooks();
    install_drawing_display_hooks();
    const std::unique_ptr<SWF> file = disptest::art_kit_file("tests/brennicswf/fixtures/art/keyed_text.ruk");
    ASSERT_TRUE(file->ok());
    const auto found = file->dictionary.symbol_classes.find("Keyed");
    ASSERT_NE(found, file->dictionary.symbol_classes.end());
    disptest::Owned clip(file->dictionary.get_character(static_cast<uint32_t>(found->second))->instantiate());
    auto* keyed = static_cast<MovieClip*>(clip.object);
    auto field = [&](const char* name) {
        DisplayObject* o = keyed->getChildByName(name);
        EXPECT_TRUE(o != nullptr && o->kind() == 5) << name;
        return static_cast<DynamicTextBox*>(o);
    };
    keyed->onParentFrame();
    ASSERT_NE(keyed->current_frame, -1);
    EXPECT_EQ(field("GREETING_KEY")->text, u"Hallo");
    EXPECT_EQ(field("plain")->text, u"as authored");

    EXPECT_EQ(field("SET_FIRST")->text, u"Schluessel");

    // Localisation happens once: a text the game sets afterwards survives the next frames.
    field("SET_FIRST")->set_text(u"from the game", false, false);
    keyed->nextFrame();
    keyed->nextFrame();
    EXPECT_EQ(field("SET_FIRST")->text, u"from the game");

    // A text the game set before the box's first frame stays.
    textfix::Fonts fonts;
    auto d = textfix::field(fonts.main, 200);
    auto* early = new DynamicTextBox(*d);
    early->DisplayObject::name = "GREETING_KEY";
    early->set_text(u"ab", false, false);
    early->onParentFrame();
    EXPECT_EQ(early->text, u"ab");
    DisplayObject::release(early);
    strings_database().set_language("en");
}

} // namespace
