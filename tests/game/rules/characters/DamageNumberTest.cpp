// Floating battle numbers: their text and style (thresholds, layered extra styles, colours), the
// queue of numbers of one character or one spot, their rise, fade and removal, the off-map spot,
// and the popups that make them.
#include <gtest/gtest.h>

#include "game/rules/characters/DamageNumber.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/passives/Passive.h"
#include "tests/game/rules/characters/CharacterFixture.h"
#include "util/text/StringsDatabase.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::items;
using namespace brennic::passives;

namespace character_test {
namespace {

const char* kStyles = R"(
health_damage { color [1 0.2 0.1] outline_color 0.5 prefix P1 suffix S1 }
health_damage_thresholds [ [20 big_hit] [10 hit] ]
sorted_thresholds [ [10 hit] [20 big_hit] ]
hit { scale 1.5 }
big_hit { scale 2 movieclip BigNumber }
crit { prefix P2 suffix S2 scale 1.25 left_icon crit right_icon 7 }
named { color purple outline_color nonsense }
)";

struct NumberBattle : Battle {
    NumberBattle() { set_damage_text_styles(*director, RukObject::load_from_text(kStyles)); }
    DamageNumber* number(Character* c, int amount, const std::string& style, std::vector<std::string> extra = {}) {
        return PopupAmount(*c, amount, style, extra);
    }
    size_t numbers() {
        size_t n = 0;
        ComponentListRef<DamageNumber> all = scene->first_of_type(DamageNumber::kTypeId)
                                                 ? field->GetComponent<TacticsGrid>()->GetSceneComponents<DamageNumber>()
                                                 : ComponentListRef<DamageNumber>();
        for (uint32_t i = 0; i < all.size(); ++i) n += all[i] && !all[i]->destroyed ? 1 : 0;
        return n;
    }
};

TEST(DamageNumber, AmountsShowTheirSignAndChooseTheirStyleByMagnitude) {
    struct Case {
        const char* style;
        int amount;
        const char* text;
        double scale;
        const char* clip;
    };
    const Case cases[] = {
        {"health_damage", 7, "P1+7S1", 1.0, "DamageNumber"},
        {"health_damage", 0, "P10S1", 1.0, "DamageNumber"},
        {"health_damage", -12, "-12", 1.5, "DamageNumber"},  // by 12: "hit" in place of the style
        {"health_damage", 25, "+25", 1.5, "DamageNumber"},   // both qualify; the last listed wins
        {"health_damage", 9, "P1+9S1", 1.0, "DamageNumber"},
        {"sorted", 25, "+25", 2.0, "BigNumber"},
        {"sorted", -15, "-15", 1.5, "DamageNumber"},
    };
    for (const Case& c : cases) {
        NumberBattle b;
        Character* a = b.add_character("A", {2, 2});
        DamageNumber* n = b.number(a, c.amount, c.style);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(wide_to_utf8(n->text), c.text) << c.amount;
        EXPECT_DOUBLE_EQ(n->style.scale, c.scale) << c.amount;
        EXPECT_EQ(n->style.movieclip, c.clip) << c.amount;
    }
}

TEST(DamageNumber, ExtraStylesWrapTheirTextsAroundTheEarlierOnesAndMultiplyTheScale) {
    NumberBattle b;
    Character* a = b.add_character("A", {2, 2});
    DamageNumber* n = b.number(a, -5, "health_damage", {"crit"});
    EXPECT_EQ(wide_to_utf8(n->text), "P2P1-5S1S2");
    EXPECT_DOUBLE_EQ(n->style.scale, 1.25);
    EXPECT_EQ(n->style.left_icon, "crit");
    EXPECT_EQ(n->style.right_icon, "7") << "a number counts by its text";
    EXPECT_EQ(n->style.back_icon, "none");
    EXPECT_EQ(n->style.color, (Color{1.0f, 0.2f, 0.1f, 1.0f})) << "missing elements keep the default's";
    EXPECT_EQ(n->style.outline_color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    DamageNumber* unknown = b.number(a, 3, "no_such_style");
    EXPECT_EQ(wide_to_utf8(unknown->text), "+3");
    EXPECT_EQ(unknown->style.color, (Color{1, 1, 1, 1}));
    DamageNumber* named = b.number(a, 3, "named");
    EXPECT_EQ(named->style.color, color_from_name("purple", {}));
    EXPECT_EQ(named->style.outline_color, (Color{0, 0, 0, 1})) << "an unknown colour name keeps the default";
}

// Three numbers of one character in one step: shown at once, a quarter and a half second later,
// each sorted 0.01 nearer than the one before.
TEST(DamageNumber, NumbersOfOneCharacterQueueAQuarterSecondApart) {
    NumberBattle b;
    Character* a = b.add_character("A", {2, 2});
    Character* other = b.add_character("B", {5, 5});
    DamageNumber* n[3] = {b.number(a, -1, "x"), b.number(a, -2, "x"), b.number(a, -3, "x")};
    DamageNumber* elsewhere = b.number(other, -4, "x");
    EXPECT_DOUBLE_EQ(n[0]->timer, 1.0);
    EXPECT_DOUBLE_EQ(n[1]->timer, 1.25);
    EXPECT_DOUBLE_EQ(n[2]->timer, 1.5);
    EXPECT_DOUBLE_EQ(elsewhere->timer, 1.0);
    EXPECT_DOUBLE_EQ(n[2]->depth_offset.x, -0.02);
    EXPECT_DOUBLE_EQ(n[2]->depth_offset.z, -0.02);
    EXPECT_TRUE(n[2]->hidden);
    EXPECT_DOUBLE_EQ(n[0]->position.y, a->display_position.y + 1.0) << "half a unit above, then half again";

    // Without a character the half-tile spot decides.
    const Vec3D p{3.2, 0.0, 3.2};
    DamageNumber* loose[3];
    for (DamageNumber*& l : loose) l = b.scene->AddComponent<DamageNumber>(b.scene->create_entity());
    loose[0]->init_text(u"a", p, "x", nullptr, {}, 0);
    loose[1]->init_text(u"b", {3.45, 0.0, 3.3}, "x", nullptr, {}, 0);
    loose[2]->init_text(u"c", {3.7, 0.0, 3.2}, "x", nullptr, {}, 0);
    EXPECT_DOUBLE_EQ(loose[1]->timer, 1.25) << "same half tile";
    EXPECT_DOUBLE_EQ(loose[2]->timer, 1.0) << "half a tile apart";
}

// A number without a wait rises at 2 units a second slowing to 0.5, is opaque for half a second,
// fades, and its entity goes in the step its timer drops below 0.
TEST(DamageNumber, RisesFadesAndGoesAfterASecond) {
    NumberBattle b;
    Character* a = b.add_character("A", {2, 2});
    DamageNumber* n = b.number(a, -1, "x");
    const PooledHandle<DamageNumber> alive(n);
    const double y0 = n->position.y;
    b.step(nullptr, 30);
    EXPECT_NEAR(n->alpha, 1.0, 1e-9);
    EXPECT_GT(n->position.y - y0, 0.5 * (2.0 + 1.25) / 2 * 0.98);
    b.step(nullptr, 15);
    EXPECT_NEAR(n->alpha, 2.0 * (1.0 - 45.0 / 60.0), 1e-9);
    b.step(nullptr, 14);
    EXPECT_TRUE(alive.valid()) << "its timer is not below 0 yet";
    b.step(nullptr, 3);
    EXPECT_FALSE(alive.valid());
}

// The followed character is followed while it lives; destroyed, the number keeps its course.
TEST(DamageNumber, FollowsItsCharacterUntilItIsGone) {
    NumberBattle b;
    Character* a = b.add_character("A", {2, 2});
    // Started first: its start puts its picture on its cell.
    b.step(nullptr);
    DamageNumber* n = b.number(a, -1, "x");
    a->display_position.x = 4.0;
    b.step(nullptr);
    EXPECT_DOUBLE_EQ(n->position.x, 4.0);
    a->destroy_entity();
    b.step(nullptr);
    EXPECT_EQ(n->GetFollowedCharacter(), nullptr);
    const double y = n->position.y;
    b.step(nullptr);
    EXPECT_GT(n->position.y, y) << "still rising";
}

TEST(DamageNumber, ACharacterOffTheMapGetsItsNumberAtAFixedSpotSinking) {
    NumberBattle b;
    Character* a = b.add_character("A", {2, 2});
    a->grid_object->Move(kOffMapCell, true, false);
    DamageNumber* n = b.scene->AddComponent<DamageNumber>(b.scene->create_entity());
    n->init_key("x", {2.5, 0.5, 2.5}, "x", a, {}, 0);
    EXPECT_DOUBLE_EQ(n->position.x, a->display_position.x);
    EXPECT_LT(n->velocity.y, 0.0) << "it sinks";
    EXPECT_TRUE(n->anchor.valid());
    const double y = n->position.y;
    b.step(nullptr);
    EXPECT_LT(n->position.y, y);
}

TEST(DamageNumber, NoPopupWhileTheSceneShutsDown) {
    NumberBattle b;
    Character* a = b.add_character("A", {2, 2});
    b.scene->shutting_down = true;
    EXPECT_EQ(PopupKey(*a, "COMBAT_POPUP_MISS", "miss"), nullptr);
    b.scene->shutting_down = false;
}

TEST(DamageNumber, HitTagsGoInTheirOrder) {
    EXPECT_EQ(HitPopupTags(damage_type::knockblock, true, 3, "damagesource_thorns"),
              (std::vector<std::string>{"damagesource_knockback", "crit", "damagesource_thorns"}));
    EXPECT_EQ(HitPopupTags(damage_type::physical, true, 0, ""), std::vector<std::string>{}) << "a crit of 0 is no crit";
}

TEST(DamageNumber, APassiveShowsAWordAboveItsOwner) {
    NumberBattle b;
    Character* a = b.add_character("A", {2, 2});
    auto* p = b.scene->AddComponent<Passive>(a->entity);
    p->owner = a;
    p->ShowTextPopup("COMBAT_POPUP_NO_TEXT_HAS_THIS_KEY");
    ComponentListRef<DamageNumber> all = a->GetSceneComponents<DamageNumber>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(wide_to_utf8(all[0]->text), "COMBAT_POPUP_NO_TEXT_HAS_THIS_KEY") << "an unknown key shows itself, whatever texts other tests loaded";
    EXPECT_EQ(all[0]->GetFollowedCharacter(), a);
}

// A view that keeps the item's clip animating and notes when each item showed (in steps).
class FloaterView : public CharacterView {
public:
    void show_item_floater(ItemBagger&) override { ++made; }
    void item_floater_revealed(ItemBagger& b) override { revealed.push_back({b.item.name, step}); }
    bool item_floater_animating(const ItemBagger&) const override { return animating; }
    int made = 0;
    int step = 0;
    bool animating = true;
    std::vector<std::pair<std::string, int>> revealed;
};

// An item gained while two numbers of its character are pending shows a quarter second after
// the later one becomes visible, and plays its sound then; an item of a character without
// numbers shows at once; its entity goes when its clip's animation is over.
TEST(ItemBagger, AnItemWaitsBehindItsCharactersNumbersAndGoesWhenItsClipEnds) {
    NumberBattle b;
    FloaterView view;
    set_character_view(*b.director, &view);
    Character* a = b.add_character("A", {2, 2});
    Character* other = b.add_character("B", {5, 5});
    DamageNumber* second = nullptr;
    b.number(a, -1, "x");
    second = b.number(a, -2, "x");
    auto bag = [&](const char* name, Character* to) {
        ItemBagger* i = b.scene->AddComponent<ItemBagger>(b.scene->create_entity());
        i->init(Equipment(name), to->display_position, to);
        return i;
    };
    ItemBagger* late = bag("Hat", a);
    const PooledHandle<ItemBagger> late_alive(late);
    bag("Ring", other);
    EXPECT_EQ(view.made, 2);
    EXPECT_TRUE(late->hidden && late->frozen);

    int second_shown_at = -1;
    for (view.step = 1; view.step <= 60; ++view.step) {
        b.step(nullptr);
        if (second_shown_at < 0 && !second->hidden) second_shown_at = view.step;
    }
    ASSERT_EQ(view.revealed.size(), 2u);
    EXPECT_EQ(view.revealed[0], (std::pair<std::string, int>{"Ring", 1})) << "nothing to wait for";
    EXPECT_EQ(view.revealed[1].first, "Hat");
    EXPECT_NEAR(view.revealed[1].second, second_shown_at + 15, 1) << "a quarter second after it";
    EXPECT_DOUBLE_EQ(late->depth_offset.x, second->depth_offset.x - 0.01);
    EXPECT_FALSE(late->hidden || late->frozen);

    // It follows its character while the clip plays, and goes once the clip is over.
    a->display_position.x += 1.0;
    b.step(nullptr);
    EXPECT_DOUBLE_EQ(late->position.x, a->display_position.x);
    view.animating = false;
    b.step(nullptr, 2);
    EXPECT_FALSE(late_alive.valid());
    set_character_view(*b.director, nullptr);
}

}  // namespace
}  // namespace character_test
