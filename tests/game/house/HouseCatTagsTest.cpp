// A house cat's tags on the demo's art: a cat the player gave a name icon shows that icon alone
// under it, and its whole tag (icon, retired sign, name, gender sign) only while the mouse is over
// it; a cat without an icon shows nothing under it, not an empty board. A retired cat's tags are white. The icons are
// clips of the game's art, not empty gaps in the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/house/HouseCat.h"
#include "tests/game/house/CampaignHouse.h"

namespace brennic {
namespace {

struct TagHome : house_test::CampaignHouse {
    TagHome() : CampaignHouse({"swfs/house.swf", "swfs/extras.swf", "swfs/cats.swf", "swfs/ui.swf"}) {
        house->AddComponent<RenderCore>(house->create_entity(), 48);
        camera = house->AddComponent<Camera>(house->create_entity());
        if (camera != nullptr) camera->set_screen_space({1280.0, 720.0});
        hand = house->AddComponent<house::HouseCatClickManager>(house->create_entity());
    }
    house::HouseCat* new_cat(const std::string& icon, int32_t gender, bool retired) {
        cats::CatData* data = campaign->cat_database->CreateCat(3);
        data->name = u"Tansy";
        data->name_icon = icon;
        data->gender = gender;
        if (retired) data->flags |= cats::cat_flags::kRetired;
        auto* c = house->AddComponent<house::HouseCat>(house->create_entity());
        c->init(data->id);
        return c;
    }
    void point_at(Vec2D world) { warp_to(*camera, world); }

    Camera* camera = nullptr;
    house::HouseCatClickManager* hand = nullptr;
};

swf::TextBoxLayout* catname(Renderer* tag) {
    return tag != nullptr ? dynamic_cast<swf::TextBoxLayout*>(tag->find_child("catname")) : nullptr;
}

bool shown(Renderer* r) { return r != nullptr && r->visible; }

// The board a tag's text stands on, drawn or left out.
bool board_drawn(Renderer* tag) {
    swf::DisplayObject* board = tag != nullptr ? tag->find_child("board") : nullptr;
    return board != nullptr && (board->display_flags & swf::kVisible) != 0;
}

// Text markup finds its inline images among the game's loaded files, as the game's start-up
// tells it to; here among the demo's.
swf::SWFTag* demo_symbol(const std::string& name) {
    for (const char* file : {"swfs/extras.swf", "swfs/house.swf"}) {
        swf::SWF& f = art_shell::drawn_demo_swf(file);
        if (const auto it = f.dictionary.symbol_classes.find(name); it != f.dictionary.symbol_classes.end())
            return f.dictionary.get_character(static_cast<uint32_t>(it->second));
    }
    return nullptr;
}

struct DemoSymbols {
    DemoSymbols() { swf::text_services().find_symbol = &demo_symbol; }
    ~DemoSymbols() { swf::text_services() = saved; }
    swf::TextServices saved = swf::text_services();
};

TEST(HouseCatTags, TheIconTagShowsTheIconAloneAndTheHoveredCatItsWholeTag) {
    struct Case {
        const char* icon;
        int32_t gender;
        bool retired;
        const char16_t* whole;
        const char16_t* alone;
    };
    const Case cases[] = {
        {"star2", 1, false, u"[img:star2]Tansy [img:female]", u"[img:star2]"},
        {"sword", 0, true, u"[img:sword][img:retired]Tansy [img:male]", u"[img:sword]"},
        {"", 2, false, u"Tansy [img:neutral]", u""},
        {"poop", 0, false, u"[img:poop]Tansy [img:male]", u"[img:poop]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        const DemoSymbols symbols;
        TagHome home;
        ASSERT_NE(home.camera, nullptr);
        house::HouseCat* cat = home.new_cat(c.icon, c.gender, c.retired);
        ASSERT_NE(cat, nullptr);
        ASSERT_TRUE(cat->present);
        ASSERT_NE(catname(cat->name_tag), nullptr) << "the tag's art has no catname text box";
        ASSERT_NE(catname(cat->name_icon_tag), nullptr) << "the icon tag is missing";
        // The pointer far from the cat, which stands on the lawn at the origin.
        home.point_at({30.0, 30.0});
        home.fixed(3);
        EXPECT_EQ(catname(cat->name_icon_tag)->text, std::u16string(c.alone));
        EXPECT_TRUE(shown(cat->name_icon_tag)) << "the icon tag is hidden";
        EXPECT_EQ(catname(cat->name_icon_tag)->color == 0xFFFFFFFFu, c.retired) << "the retired wear their icon tag in white";
        EXPECT_FALSE(shown(cat->name_tag)) << "the whole tag shows while nobody points at the cat";
        ASSERT_NE(cat->name_icon_tag->find_child("board"), nullptr) << "the tag's art has no board";
        EXPECT_EQ(board_drawn(cat->name_icon_tag), c.alone[0] != 0) << "a board under the icon, and none without one";
        if (c.alone[0] != 0) {
            // The icon is drawn from the game's art: an image chunk with its clip.
            const auto& chunks = catname(cat->name_icon_tag)->chunks;
            const auto image = std::find_if(chunks.begin(), chunks.end(), [](const swf::FancyTextBoxChunk& k) {
                return k.type == swf::FancyTextBoxChunk::Image;
            });
            ASSERT_NE(image, chunks.end());
            EXPECT_NE(image->symbol, nullptr) << "no clip for the icon " << c.icon;
        }

        const Vec2D feet = cat->position();
        const Vec2D pick = cat->grip_point();
        ASSERT_NEAR(pick.x, feet.x + 0.15 * cat->facing, 1e-9);
        home.point_at(pick);
        home.fixed(3);
        ASSERT_LT(std::hypot(home.camera->mouse_position().x - pick.x, home.camera->mouse_position().y - pick.y), 0.05);
        EXPECT_TRUE(shown(cat->name_tag)) << "the hovered cat shows no tag";
        EXPECT_FALSE(shown(cat->name_icon_tag)) << "the icon shows beside the whole tag";
        EXPECT_EQ(catname(cat->name_tag)->text, std::u16string(c.whole));
        EXPECT_TRUE(board_drawn(cat->name_tag)) << "the name stands on its board";
        EXPECT_EQ(catname(cat->name_tag)->color == 0xFFFFFFFFu, c.retired) << "the retired wear their tag in white";

        // The pointer away again: back to the icon alone.
        home.point_at({30.0, 30.0});
        home.fixed(3);
        EXPECT_FALSE(shown(cat->name_tag));
        EXPECT_TRUE(shown(cat->name_icon_tag));
    }
}

}  // namespace
}  // namespace brennic
