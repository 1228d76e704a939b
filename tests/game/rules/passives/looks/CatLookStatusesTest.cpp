// The statuses that change a cat's drawn looks: HideEquipment hides the attachment of the slot
// its data names, CatPartsSizeScaleStatus scales single parts (never past twice their size,
// limbs and body moved to stay attached), and each asks for the art to be drawn again when it
// lands and when it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/cats/CatVisuals.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/passives/looks/CatLookPassives.h"
#include "game/rules/passives/looks/CatLookStatuses.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "tests/common/WarningCapture.h"

using namespace brennic::cats;
using namespace brennic::characters;
using namespace brennic::passives;

namespace {

using namespace brennic;
using passive_test::Battle;

// Notes each redraw of a character's cat art with the number of passives the art would ask.
class RedrawCount : public CharacterLook {
public:
    void refresh_cat_parts(Character& c) override {
        int listed = 0;
        c.for_each_passive([&listed](Passive*) { ++listed; });
        redrawn.push_back(c.name + " with " + std::to_string(listed));
    }
    std::vector<std::string> redrawn;
};

struct CatLookBattle : Battle {
    RedrawCount look;
    CatLookBattle() { set_character_look(*director, &look); }
    ~CatLookBattle() { set_character_look(*director, nullptr); }
    Status* land(const char* status, const RukObject& data) {
        return apply_status(status, a, 1, &data, a, nullptr, false, true);
    }
    // The looks after every passive of A has had its say.
    CatVisuals looks_of_a() {
        CatVisuals v;
        CatPartsRecord record{v};
        a->for_each_passive([&record](Passive* p) { p->ApplyCatParts(record); });
        return v;
    }
};

TEST(CatLookStatuses, HideEquipmentHidesTheAttachmentOfTheSlotItsDataNames) {
    struct Case {
        const char* data;
        int hidden;  // a CatPartIndex, or -1 for none
    };
    const Case cases[] = {
        {"x head", kPartHeadItem},     {"x { slot face }", kPartFaceItem}, {"x neck", kPartNeckItem},
        {"x weapon", kPartWeapon},     {"x trinket", kPartTrinket},         {"x { }", kPartTrinket},
        {"x { other 1 }", kPartTrinket}, {"x modifier", -1},                {"x { slot hat }", -1},
        {nullptr, kPartTrinket},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data != nullptr ? c.data : "no data");
        CatLookBattle battle;
        const RukObject data = c.data != nullptr ? RukObject::load_from_text(c.data).item(0) : RukObject();
        ASSERT_NE(apply_status("HideEquipment", battle.a, 1, c.data != nullptr ? &data : nullptr, battle.a, nullptr, false, true),
                  nullptr);
        const CatVisuals looks = battle.looks_of_a();
        for (int p = kBodyPartCount; p < kPartCount; ++p)
            EXPECT_EQ(looks.parts[static_cast<size_t>(p)].frame == -2, p == c.hidden) << "entry " << p;
    }
}

TEST(CatLookStatuses, SizeScaleScalesNamedPartsUpToTwiceTheirSizeAndKeepsLimbsAttached) {
    struct Case {
        const char* data;
        CatPartIndex part;
        std::array<float, 6> before, after;  // a, d, b, c, tx, ty
    };
    const Case cases[] = {
        {"x { leg1 3 }", kPartLeg1, {1, 1, 0, 0, 5, 7}, {2, 2, 0, 0, 5, 7 - 40}},
        {"x { arm2 1.5 }", kPartArm2, {1, 1, 0, 0, 0, 0}, {1.5f, 1.5f, 0, 0, 0, -15}},
        {"x { body 1.5 }", kPartBody, {1, 1, 0, 0, 0, 0}, {1.5f, 1.5f, 0, 0, 0, -7.5f}},
        {"x { head 0.5 }", kPartHead, {1, 1, 0, 0, 3, 4}, {0.5f, 0.5f, 0, 0, 3, 4}},
        // Already one and a half times as large: a factor of 2 stops at twice the art's size.
        {"x { ear1 2 }", kPartEar1, {1.5f, 1.5f, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}},
        // Mirrored: its x scale counts as negative, so only the y scale limits it.
        {"x { tail 3 }", kPartTail, {-1, 1, 0, 0, 0, 0}, {-2, 2, 0, 0, 0, 0}},
        // Turned a quarter, the leg's own y axis points along -x: 40 up that axis is +40 in x.
        {"x { leg2 2 }", kPartLeg2, {0, 0, 1, -1, 0, 0}, {0, 0, 2, -2, 40, 0}},
        {"x { mouth big }", kPartMouth, {1, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}},
        {"x { legs 2 }", kPartLeg1, {1, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        CatLookBattle battle;
        const RukObject data = RukObject::load_from_text(c.data).item(0);
        ASSERT_NE(battle.land("CatPartsSizeScaleStatus", data), nullptr);
        CatVisuals looks;
        looks.entry(c.part).matrix = c.before;
        CatPartsRecord record{looks};
        battle.a->for_each_passive([&record](Passive* p) { p->ApplyCatParts(record); });
        for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(looks.entry(c.part).matrix[i], c.after[i], 1e-5) << "field " << i;
    }
}

TEST(CatLookStatuses, AnUnknownPartIsReportedAndTheOthersStillScale) {
    CatLookBattle battle;
    test::WarningCapture warnings;
    const RukObject data = RukObject::load_from_text("x { tial 2 leg1 1.5 }").item(0);
    ASSERT_NE(battle.land("CatPartsSizeScaleStatus", data), nullptr);
    const CatVisuals looks = battle.looks_of_a();
    EXPECT_EQ(warnings.count_containing("unknown cat part: tial"), 1u);
    EXPECT_FLOAT_EQ(looks.entry(kPartLeg1).matrix[0], 1.5f);
    EXPECT_FLOAT_EQ(looks.entry(kPartTail).matrix[0], 1.0f);
}

TEST(CatLookStatuses, TheArtIsDrawnAgainWithTheStatusWhenItLandsAndWithoutItWhenItGoes) {
    const std::pair<const char*, const char*> statuses[] = {{"HideEquipment", "x head"},
                                                            {"CatPartsSizeScaleStatus", "x { head 2 }"}};
    for (const auto& [status, text] : statuses) {
        SCOPED_TRACE(status);
        CatLookBattle battle;
        const RukObject data = RukObject::load_from_text(text).item(0);
        Status* s = battle.land(status, data);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(battle.look.redrawn, std::vector<std::string>{"A with 1"});
        s->Remove();
        EXPECT_EQ(battle.look.redrawn, (std::vector<std::string>{"A with 1", "A with 0"}));
    }
}

TEST(CatLookStatuses, EachSizeScaleIsAStatusOfItsOwnAndHidingStacks) {
    CatLookBattle battle;
    const RukObject data = RukObject::load_from_text("x { leg1 1.25 }").item(0);
    Status* first = battle.land("CatPartsSizeScaleStatus", data);
    Status* second = battle.land("CatPartsSizeScaleStatus", data);
    EXPECT_NE(first, second);
    const CatVisuals looks = battle.looks_of_a();
    EXPECT_NEAR(looks.entry(kPartLeg1).matrix[0], 1.5625, 1e-5) << "both scale";
    const RukObject slot = RukObject::load_from_text("x head").item(0);
    Status* hide = battle.land("HideEquipment", slot);
    EXPECT_EQ(battle.land("HideEquipment", slot), hide);
    EXPECT_EQ(hide->stacks, 2);
}

// The passives that only carry looks are read by the art itself; taking one on redraws the art at
// once, and only the tint redraws it again when it goes. Other names are not theirs to build.
TEST(CatLookStatuses, ALookPassiveRedrawsTheArtWhenTakenOnAndATintAlsoWhenItGoes) {
    struct Case {
        const char* name;
        const char* data;
        int32_t class_id;
        size_t redraws_after_removal;
    };
    const Case cases[] = {
        {"TintItem", "x { mul [1 0.5 0.5 1] }", class_id::TintItem, 2},
        {"SetDefaultFacePassive", "x angry", class_id::SetDefaultFacePassive, 1},
        {"CatPartsSizeScale", "x { head 2 }", class_id::CatPartsSizeScale, 1},
        {"HideEquipment", "x head", -1, 0},
        {"Lucky", "x 1", -1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CatLookBattle battle;
        const RukObject data = RukObject::load_from_text(k.data).item(0);
        Passive* p = attach_cat_look_passive(k.name, battle.a, data);
        if (k.class_id < 0) {
            EXPECT_EQ(p, nullptr);
            EXPECT_TRUE(battle.look.redrawn.empty());
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type_id(), k.class_id);
        EXPECT_EQ(p->owner, battle.a);
        EXPECT_EQ(p->data, &data);
        EXPECT_EQ(battle.look.redrawn.size(), 1u);
        p->Remove();
        EXPECT_EQ(battle.look.redrawn.size(), k.redraws_after_removal);
    }
}

}  // namespace
