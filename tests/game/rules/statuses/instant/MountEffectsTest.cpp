// Entering a mount: the mount rears and a cat of the house rides it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

namespace mount_and_ending_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;

constexpr const char* kMountData = "{ enter_ability Climb eject_ability Hop form_mounted Saddled }";
constexpr const char* kForms = "{ initial_form Unmounted Unmounted { } Saddled { } Mounted { } }";

// R, a cat of the player's house, stands beside H, a beast of no side that can be ridden and
// changes form when ridden; the status lands on H through a hit of R's.
struct Stable {
    // The way on that an unridden mount offers.
    BoundBattle b{"Climb { class MeleeAttackAbility cost { act_points 0 } target { min_range 1 max_range 1 max_aoe 0 } } "};
    test::RecordingLook look;
    Character* r = b.cat("R", {3, 3}, 1);
    Character* h = b.cat("H", {4, 3}, 0);
    cats::CatData record;
    int parts = 0;
    Mount* mount = nullptr;
    FormChanger* form = nullptr;
    DamageInstance d;

    explicit Stable(bool with_mount = true, bool with_form = true) {
        characters::set_character_look(*b.director, &look);
        r->cat = &record;
        r->cat_parts = reinterpret_cast<cats::CatParts*>(&parts);
        if (with_form) form = dynamic_cast<FormChanger*>(b.attach("FormChanger", h, kForms));
        if (with_mount) mount = dynamic_cast<Mount*>(b.attach("Mount", h, kMountData));
        look.animations = {"rear" + h->facing_suffix};
        d.source = r->grid_object;
        d.ability = r->basic_attack;
        d.id = DamageInstance::NextID();
    }
    ~Stable() {
        characters::set_character_look(*b.director, nullptr);
        r->cat = nullptr;
        r->cat_parts = nullptr;
    }
    Status* land(Character* source, const std::string& animation = "rear") {
        return apply_status("EnterMount", h, 1, &b.keep(animation), source, &d, false, true);
    }
    bool rider_swallowed() const {
        for (Passive* p : r->get_passives())
            if (p && !p->removed && p->has_type(Consumed::kTypeId)) return static_cast<Status*>(p)->get_source() == h;
        return false;
    }
};

struct Case {
    const char* what;
    bool with_mount;
    bool rider_is_cat;
    bool with_source;
    bool riders_turn;
    // What follows.
    bool animation;
    bool mounted;
};

constexpr Case kCases[] = {
    {"a cat climbs on during its own turn", true, true, true, true, true, true},
    {"a cat climbs on outside its turn", true, true, true, false, true, true},
    {"no mount: no animation, no rider", false, true, true, true, false, false},
    {"not a cat of the house: the mount only rears", true, false, true, true, true, false},
    {"no source: the mount only rears", true, true, false, true, true, false},
};

TEST(EnterMount, TheMountRearsAndACatOfTheHouseRidesIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Stable s(c.with_mount);
        if (!c.rider_is_cat) s.r->cat_parts = nullptr;
        // A status without a source of its own takes the hit's.
        if (!c.with_source) s.d.source = nullptr;
        s.b.control->turns.push_back({battlefield::TurnKind::RoundEnd, PooledHandle<Character>(s.r), 7});
        s.b.control->position = std::prev(s.b.control->turns.end());
        s.b.control->current_character = c.riders_turn ? s.r : nullptr;
        s.h->turn_kind = -1;
        s.r->faction = s.r->native_faction = s.r->base_faction = 1;

        EXPECT_EQ(s.land(c.with_source ? s.r : nullptr), nullptr) << "an instant leaves no status";
        EXPECT_EQ(s.look.played, c.animation ? std::vector<std::string>{"rear"} : std::vector<std::string>{});
        EXPECT_EQ(s.rider_swallowed(), c.mounted);
        if (s.mount) { EXPECT_EQ(s.mount->rider.get(), c.mounted ? s.r : nullptr); }
        EXPECT_EQ(passives::ridden_mount(*s.r), c.mounted ? s.h : nullptr);
        EXPECT_EQ(s.form->current_form, c.mounted ? "Saddled" : "Unmounted");
        const int16_t side = c.mounted ? 1 : 0;
        EXPECT_EQ(s.h->faction, side);
        EXPECT_EQ(s.h->native_faction, side);
        EXPECT_EQ(s.h->base_faction, side);
        EXPECT_EQ(s.h->turn_kind, c.mounted && c.riders_turn ? static_cast<int32_t>(battlefield::TurnKind::RoundEnd) : -1)
            << "the mount takes over the rider's running turn, of the same kind";
    }
}

// Once the mount no longer holds its rider, the next step lets the rider off: the mount's form
// and side go back, its running turn ends when it was the rider's, and the rider rides nothing.
TEST(EnterMount, TheNextStepAfterTheSwallowEndsLetsTheRiderOff) {
    for (const bool riders_turn : {true, false}) {
        SCOPED_TRACE(riders_turn ? "during the rider's turn" : "outside it");
        Stable s;
        s.b.control->current_character = s.r;
        ASSERT_EQ(s.land(s.r), nullptr);
        ASSERT_TRUE(s.rider_swallowed());
        s.b.frame();
        EXPECT_EQ(s.mount->rider.get(), s.r) << "still held: still ridden";
        EXPECT_EQ(s.form->current_form, "Saddled");
        EXPECT_EQ(s.h->faction, 1);

        // The mount heals at the end of its turn: that shows whether its turn ended.
        s.h->base_health_regen = 2;
        s.h->health = 10;
        s.b.control->current_character = riders_turn ? s.r : nullptr;
        for (Passive* p : s.r->get_passives())
            if (p && !p->removed && p->has_type(Consumed::kTypeId)) p->Remove();
        s.b.frame();
        EXPECT_EQ(s.mount->rider.get(), nullptr);
        EXPECT_EQ(passives::ridden_mount(*s.r), nullptr);
        EXPECT_EQ(s.form->current_form, "Unmounted");
        EXPECT_EQ(s.h->faction, 0);
        EXPECT_EQ(s.h->native_faction, 0);
        EXPECT_EQ(s.h->base_faction, 0);
        EXPECT_EQ(s.h->health, riders_turn ? 12 : 10);
    }
}

// An unridden mount offers the cat of the house beside it the way on, as its bonus ability, and
// only that cat: not one that stepped away, not one without its cat's parts; a ridden mount
// offers it to nobody. A recompute keeps the ridden mount on its rider's side.
TEST(EnterMount, ACatBesideAnUnriddenMountIsOfferedTheWayOn) {
    struct MountCase {
        const char* what;
        iVec2D r_at;
        bool cat_parts;
        bool ridden;
        const char* bonus;
    };
    const MountCase cases[] = {
        {"beside it", {3, 3}, true, false, "Climb"},
        {"two cells away", {2, 3}, true, false, "-"},
        {"without its cat's parts", {3, 3}, false, false, "-"},
        {"beside a ridden mount", {3, 3}, true, true, "-"},
    };
    for (const MountCase& k : cases) {
        SCOPED_TRACE(k.what);
        Stable s;
        s.r->kind = CharacterKind::cat;
        s.r->faction = s.r->native_faction = s.r->base_faction = 1;
        if (k.ridden) {
            Character* rider = s.b.cat("Q", {8, 8}, 1);
            cats::CatData record;
            int parts = 0;
            rider->cat = &record;
            rider->cat_parts = reinterpret_cast<cats::CatParts*>(&parts);
            apply_status("EnterMount", s.h, 1, &s.b.keep("rear"), rider, &s.d, false, true);
            ASSERT_NE(s.mount->rider.get(), nullptr);
            s.h->recompute_stats(nullptr, true);
            EXPECT_EQ(s.h->faction, 1) << "on its rider's side after a recompute";
            rider->cat = nullptr;
            rider->cat_parts = nullptr;
        }
        if (!k.cat_parts) s.r->cat_parts = nullptr;
        s.r->grid_object->Move(k.r_at, true, false);
        s.b.frame();
        s.r->recompute_item_effects();
        EXPECT_EQ(s.r->bonus_ability ? s.r->bonus_ability->name : std::string("-"), k.bonus);
    }
}

// The swallowing is set up once for the whole run, from the first mount that takes a rider: a
// second mount with its own way out hands its rider the first one's.
TEST(EnterMount, EveryRiderGetsTheWayOutOfTheFirstMountRidden) {
    Stable s;
    ASSERT_EQ(s.land(s.r), nullptr);
    Character* other = s.b.cat("O", {6, 6}, 0);
    Character* second = s.b.cat("Q", {7, 7}, 1);
    cats::CatData second_record;
    int second_parts = 0;
    second->cat = &second_record;
    second->cat_parts = reinterpret_cast<cats::CatParts*>(&second_parts);
    ASSERT_NE(s.b.attach("Mount", other, "{ enter_ability Climb eject_ability Leap }"), nullptr);
    apply_status("EnterMount", other, 1, &s.b.keep("rear"), second, &s.d, false, true);
    for (Character* held : {other, s.h}) {
        std::vector<Consuming*> halves;
        for (Passive* p : held->get_passives())
            if (p && !p->removed && p->has_type(Consuming::kTypeId)) halves.push_back(static_cast<Consuming*>(p));
        ASSERT_EQ(halves.size(), 1u);
        EXPECT_EQ(halves[0]->drop_body_ability, "Hop");
        EXPECT_TRUE(halves[0]->deferred_drop);
    }
    second->cat = nullptr;
    second->cat_parts = nullptr;
}

}  // namespace
}  // namespace mount_and_ending_test
