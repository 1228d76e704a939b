// Item icons built from clips a test file defines: the clip of the item's kind at its frame in
// the placeholder's place, its slot and rarity marks set and hidden, the record's tint, the
// holder made when no placeholder is given, and nothing built where nothing can be.
#include "game/view/cats/ItemIcons.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/items/EquipmentRules.h"
#include "game/rules/items/Equipment.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/support/DataFolder.h"
#include "tests/game/support/DemoArtShell.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

using swftest::frame_label;
using swftest::place2;

std::vector<std::vector<uint8_t>> labelled(std::initializer_list<const char*> labels) {
    std::vector<std::vector<uint8_t>> frames;
    for (const char* l : labels) frames.push_back(frame_label(l));
    return frames;
}

// 2 the slot mark, 3 the rarity mark, 4 the head icon (three frames, both marks and a square on
// its first), 5 "ItemIcon" holding an empty "item", 6 an empty clip, 7 a holder of an empty "slot".
std::vector<uint8_t> icon_tags() {
    std::vector<uint8_t> tags = disptest::square(1, 100);
    auto add = [&](const std::vector<uint8_t>& t) { tags.insert(tags.end(), t.begin(), t.end()); };
    add(disptest::sprite(2, labelled({"none", "head", "trinket", "consumable"})));
    add(disptest::sprite(3, labelled({"unknown", "common", "rare", "cursed", "sidequestcursed", "questcursed"})));
    std::vector<uint8_t> first;
    for (const auto& p : {disptest::place(1, 2, "sloticon"), disptest::place(2, 3, "rarity"), disptest::place(3, 1)}) {
        const auto t = place2(p);
        first.insert(first.end(), t.begin(), t.end());
    }
    add(disptest::sprite(4, {first, {}, {}}));
    add(disptest::sprite(6, {{}}));
    add(disptest::sprite(5, {place2(disptest::place(1, 6, "item"))}));
    add(disptest::sprite(7, {place2(disptest::place(1, 6, "slot"))}));
    return tags;
}

class IconShell : public art_shell::SymbolShell {
public:
    IconShell() : SymbolShell([] { return std::vector<swf::SWF*>{}; }), file(disptest::load_file(icon_tags())) {}
    bool has_symbol(const std::string& name) override { return ids.count(name) != 0; }
    swf::DisplayObject* instantiate(const std::string& name) override {
        auto it = ids.find(name);
        return it == ids.end() ? nullptr : disptest::instantiate(*file, it->second);
    }
    // A holder of the test's own, at its first frame.
    swf::DisplayObject* holder() {
        swf::MovieClip* clip = disptest::instantiate(*file, 7);
        clip->gotoAndStop(0);
        return clip;
    }
    std::unique_ptr<swf::SWF> file;
    std::map<std::string, uint16_t> ids{{"HeadItemIcon", 4}, {"ItemIcon", 5}, {"HeadItemIcon_Worn", 6}, {"HeadItemIcon_Broken", 7}};
};

struct IconContent {
    IconContent() {
        auto content = std::make_shared<CatContent>();
        content->items = RukObject::load_from_text(
            "Crown { kind head rarity rare frame 3 passives { TintItem { add 0.5 mul [1 0.5] } } }\n"
            "Hat { kind head rarity common consumable true cursed true quest_item true }\n"
            "Rock { kind trinket rarity common }\n");
        set_cat_content(content);
    }
    ~IconContent() { set_cat_content(nullptr); }
};

swf::MovieClip* child_clip(swf::DisplayObject* o, const char* name) {
    auto* c = dynamic_cast<swf::DisplayObjectContainer*>(o);
    return c ? dynamic_cast<swf::MovieClip*>(c->getChildByPath(name)) : nullptr;
}

// The record's wear state picks the clip: 3 and 4 the worn one, 5 the broken one, whatever its
// uses left; art without such a clip (the trinket's here) shows the plain one.
TEST(ItemIcons, TheWearStateChoosesTheWornOrBrokenClip) {
    IconContent content;
    IconShell shell;
    shell.ids["TrinketIcon"] = 4;
    struct Case {
        const char* item;
        int32_t wear;
        int32_t durability;
        uint16_t symbol;
    };
    const Case cases[] = {
        {"Crown", 0, -1, 4}, {"Crown", 2, -1, 4}, {"Crown", 3, -1, 6}, {"Crown", 4, 5, 6},
        {"Crown", 5, 3, 7},  {"Crown", 0, 0, 4},  {"Rock", 3, -1, 4},  {"Rock", 5, -1, 4},
    };
    for (const Case& c : cases) {
        disptest::Owned holder(shell.holder());
        swf::DisplayObject* slot = dynamic_cast<swf::DisplayObjectContainer*>(holder.object)->getChildByPath("slot");
        items::Equipment record(c.item);
        record.storage_state = c.wear;
        record.durability = c.durability;
        auto* clip = dynamic_cast<swf::MovieClip*>(BuildItemIcon(shell, c.item, &record, slot));
        ASSERT_NE(clip, nullptr) << c.item << " " << c.wear;
        // The plain clip holds the marks, the broken one a "slot", the worn one nothing.
        const uint16_t shown = child_clip(clip, "sloticon") != nullptr ? 4 : child_clip(clip, "slot") != nullptr ? 7 : 6;
        EXPECT_EQ(shown, c.symbol) << c.item << " wear " << c.wear << " uses " << c.durability;
    }
}

TEST(ItemIcons, TheKindsClipTakesThePlaceholdersPlaceAtItsFrameWithItsMarksSetAndHidden) {
    IconContent content;
    IconShell shell;
    struct Case {
        const char* what;
        const char* item;
        bool with_record;
        int32_t frame;
        const char* slot_label;
        const char* rarity_label;
        float add_red, mult_green;
    };
    const Case cases[] = {
        {"a record", "Crown", true, 2, "head", "rare", 0.5f, 0.5f},
        {"no record: no tint", "Crown", false, 2, "head", "rare", 0.0f, 1.0f},
        {"a cursed quest consumable", "Hat", false, 0, "consumable", "sidequestcursed", 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        disptest::Owned holder(shell.holder());
        auto* container = dynamic_cast<swf::DisplayObjectContainer*>(holder.object);
        ASSERT_NE(container, nullptr);
        swf::DisplayObject* slot = container->getChildByPath("slot");
        ASSERT_NE(slot, nullptr);
        items::Equipment record(c.item);
        swf::DisplayObject* icon = BuildItemIcon(shell, c.item, c.with_record ? &record : nullptr, slot);
        auto* clip = dynamic_cast<swf::MovieClip*>(icon);
        ASSERT_NE(clip, nullptr) << c.what;
        EXPECT_EQ(icon->parent, container) << c.what;
        EXPECT_EQ(container->getChildByPath("slot"), icon) << c.what << ": it takes the placeholder's name and place";
        EXPECT_EQ(clip->current_frame, c.frame) << c.what;
        swf::MovieClip* mark = child_clip(icon, "sloticon");
        swf::MovieClip* rarity = child_clip(icon, "rarity");
        ASSERT_TRUE(mark && rarity) << c.what;
        EXPECT_EQ(mark->currentLabel(), c.slot_label) << c.what;
        EXPECT_EQ(rarity->currentLabel(), c.rarity_label) << c.what;
        EXPECT_FALSE(mark->display_flags & swf::kVisible) << c.what;
        EXPECT_FALSE(rarity->display_flags & swf::kVisible) << c.what;
        EXPECT_FLOAT_EQ(icon->color_transform.add[0], c.add_red) << c.what;
        EXPECT_FLOAT_EQ(icon->color_transform.mult[1], c.mult_green) << c.what;
    }
}

TEST(ItemIcons, WithoutAPlaceholderTheHolderIsMadeAndWhereNothingCanBeBuiltNothingChanges) {
    IconContent content;
    IconShell shell;
    disptest::Owned made(BuildItemIcon(shell, "Crown", nullptr, nullptr));
    ASSERT_NE(made.object, nullptr);
    swf::MovieClip* item = child_clip(made.object, "item");
    ASSERT_NE(item, nullptr);
    EXPECT_NE(child_clip(item, "sloticon"), nullptr) << "the holder's item became the head icon";

    disptest::Owned holder(shell.holder());
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(holder.object);
    swf::DisplayObject* slot = container->getChildByPath("slot");
    // A trinket's clip the art lacks, a name of no kind, a placeholder without a parent.
    EXPECT_EQ(BuildItemIcon(shell, "Rock", nullptr, slot), nullptr);
    EXPECT_EQ(BuildItemIcon(shell, "Nothing", nullptr, slot), nullptr);
    EXPECT_EQ(container->getChildByPath("slot"), slot);
    disptest::Owned loose(shell.instantiate("HeadItemIcon"));
    ASSERT_NE(loose.object, nullptr);
    EXPECT_EQ(BuildItemIcon(shell, "Crown", nullptr, loose.object), nullptr);
    shell.ids.erase("ItemIcon");
    EXPECT_EQ(BuildItemIcon(shell, "Crown", nullptr, nullptr), nullptr);
}


// Every item of the demo shows its own art on the plate of its kind, with a slot mark for its
// kind and a rarity mark for its rarity that the demo's art both has.
class DemoItemIcons : public test::DataFolderTest {};

TEST_F(DemoItemIcons, EveryItemOfTheDemoHasItsKindsIconAtItsFrameWithBothMarks) {
    use_root(std::string(QUILL_SOURCE_DIR) + "/demo/");
    ContentErrors errors;
    Context context;
    context.use_content(content::load_game_content(errors));
    ASSERT_TRUE(errors.empty());
    ScopedRunningContext running(&context);
    art_shell::SymbolShell shell([] { return std::vector<swf::SWF*>{&art_shell::undrawn_demo_swf("swfs/cats.swf")}; });
    const RukObject& items = cat_content().items;
    int32_t shown = 0;
    for (const RukObject& definition : items) {
        const std::string& name = definition.name;
        SCOPED_TRACE(name);
        disptest::Owned made(BuildItemIcon(shell, name, nullptr, nullptr));
        ASSERT_NE(made.object, nullptr);
        swf::MovieClip* icon = child_clip(made.object, "item");
        ASSERT_NE(icon, nullptr);
        swf::MovieClip* rarity = child_clip(icon, "rarity");
        swf::MovieClip* slot_mark = child_clip(icon, "sloticon");
        ASSERT_NE(rarity, nullptr) << "no icon built for kind " << definition.child("kind").string_value;
        ASSERT_NE(slot_mark, nullptr);
        const int32_t frame = items::ItemIconFrameByName(name);
        EXPECT_LT(frame, icon->frameCount()) << "the art has no frame " << frame + 1;
        EXPECT_EQ(icon->current_frame, std::max(frame, 0));
        const std::string r = definition.child("rarity").string_value;
        EXPECT_TRUE(rarity->hasLabel(r)) << r;
        // A cursed item wears its curse's mark instead; no item falls back to the unknown one.
        EXPECT_NE(rarity->current_frame, rarity->labelFrame("unknown"));
        if (!definition.child("cursed").get_bool_or(false)) {
            EXPECT_EQ(rarity->current_frame, rarity->labelFrame(r));
        }
        const std::string kind = definition.child("consumable").get_bool_or(false) ? "consumable" : definition.child("kind").string_value;
        EXPECT_TRUE(slot_mark->hasLabel(kind)) << kind;
        EXPECT_EQ(slot_mark->current_frame, slot_mark->labelFrame(kind));
        ++shown;
    }
    EXPECT_GE(shown, 20);
}

}  // namespace
}  // namespace brennic::cats
