// The confusion roll of a confused caster, played through its own casts on the ability board:
// which casts it looks at, what the character's art plays while it thinks and strikes itself,
// and the blow it gives itself.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/PlayedAnimations.h"

namespace mind_statuses_test {
namespace {

using bound_test::BoundBattle;
using brennic::test::ArtLook;
using brennic::test::PlayedLog;
using namespace brennic;
using namespace brennic::passives;

// Notes the source passive and the source name of every hit its owner receives. It borrows a
// class id of the table, as the other test passives do.
class AddSpeed : public DeriveComponentWithBoilerplate<AddSpeed, Passive, 177> {
public:
    std::vector<std::pair<const Passive*, std::string>> hits;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override {
        if (!speculative) hits.emplace_back(damage.passive, damage.hit_tag ? damage.hit_tag : "");
    }
};

// A board with a confused caster C at (2, 2) and its foe F at (4, 2); the confusion came from L,
// who is either far luckier than C (every roll turns into a blow) or far less lucky (none does).
struct ConfusedCaster {
    ArtLook look;
    PlayedLog view;
    BoundBattle b;
    Character* c = nullptr;
    Character* foe = nullptr;
    Status* confusion = nullptr;

    explicit ConfusedCaster(bool struck, std::set<std::string> clips = {}) {
        look.clips = std::move(clips);
        characters::set_character_look(*b.director, &look);
        characters::set_character_view(*b.director, &view);
        c = b.cat("C", {2, 2}, 1);
        foe = b.cat("F", {4, 2}, 2);
        Character* by = b.cat("L", {8, 8}, 2);
        Character* lucky = struck ? by : c;
        lucky->base_stats[Character::kLck] = lucky->stats[Character::kLck] = 1000;
        view.who = c;
        view.noted = {"thinking", "punchSelf", "hit"};
        confusion = b.apply("Confusion", c, 2, "", by);
    }
    ~ConfusedCaster() {
        characters::set_character_view(*b.director, nullptr);
        characters::set_character_look(*b.director, nullptr);
    }

    // C casts its spell at F as its own choice, or as a cast made on its behalf.
    void cast_at_foe(bool uncounted = false) {
        TurnAction action = TurnAction::use_ability(c->spells[0], foe->position(), {1, 0}, c);
        action.plain.extra = uncounted;
        c->DoAction(std::move(action));
        b.settle();
        c->FinishCast(false);
        b.settle();
    }
    int blow() const { return std::max(1, c->stats[Character::kStr]); }
};

// A cast made on the caster's behalf (a repeat, a chain, a forced cast) is not its own decision:
// the confusion leaves it alone, while its own cast turns into a blow at itself.
TEST(Confusion, OnlyTheCastersOwnCastsAreRolled) {
    for (const bool uncounted : {false, true}) {
        SCOPED_TRACE(uncounted ? "a cast on its behalf" : "its own cast");
        ConfusedCaster t(true);
        ASSERT_NE(t.confusion, nullptr);
        const int before = t.c->health;
        t.cast_at_foe(uncounted);
        EXPECT_EQ(t.c->health, uncounted ? before : before - t.blow());
    }
}

// The blow at itself is the confusion's own hit: the status is its source passive.
TEST(Confusion, TheBlowAtItselfIsTheStatussOwnHit) {
    ConfusedCaster t(true);
    auto* notes = t.b.scene->AddComponent<AddSpeed>(t.c->entity);
    notes->init(1, nullptr, true);
    t.cast_at_foe();
    using Hit = std::pair<const Passive*, std::string>;
    EXPECT_EQ(notes->hits, (std::vector<Hit>{{t.confusion, "damagesource_confusion"}}));
}

// The caster thinks with its art's "thinking" animation, or waits without one; the blow at itself
// plays "punchSelf", which stands for the hit reaction, or else the plain hit reaction shows.
TEST(Confusion, TheArtShowsTheThoughtAndTheBlowWhenItHasThem) {
    struct Case {
        const char* what;
        std::set<std::string> clips;
        bool struck;
        std::vector<std::string> played;
    };
    const Case cases[] = {
        {"both animations, struck", {"thinking", "punchSelf"}, true, {"thinking", "punchSelf"}},
        {"both animations, spared", {"thinking", "punchSelf"}, false, {"thinking"}},
        {"thinking only, struck", {"thinking"}, true, {"thinking", "hit"}},
        {"neither, struck", {}, true, {"hit"}},
        {"neither, spared", {}, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ConfusedCaster t(k.struck, k.clips);
        const int before = t.c->health;
        t.cast_at_foe();
        EXPECT_EQ(t.view.played, k.played);
        EXPECT_EQ(t.c->health, k.struck ? before - t.blow() : before);
    }
}

}  // namespace
}  // namespace mind_statuses_test
