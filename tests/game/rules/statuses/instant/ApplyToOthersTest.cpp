// Instant statuses that hand the statuses of their data on to another receiver, applied by name
// as a hit's effects are.
#include <functional>
#include <string>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace apply_to_others_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;

// S deals the hit; N is its near ally, A its far one; F, G and H are foes, F and G rats. B, a big
// ally, joins in some cases.
struct Board {
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* n = b.cat("N", {3, 2}, 1);
    Character* a = b.cat("A", {0, 0}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    Character* g = b.cat("G", {5, 0}, 2);
    Character* h = b.cat("H", {5, 1}, 2);
    Character* big = nullptr;
    DamageInstance d;

    Board() {
        f->tags = {"rat"};
        g->tags = {"rat"};
        d.source = s->grid_object;
        d.id = DamageInstance::NextID();
    }
    // A cat of the adventure's party.
    void in_party(Character* c, int64_t id) {
        c->is_player_cat = true;
        c->has_cat_data = true;
        c->cat_id = id;
        battlefield::AdventureCat record;
        record.id = id;
        battle_services(*b.director).adventure.cats.push_back(record);
    }
};

struct Case {
    const char* status;
    // Lands on: 's' or 'f'.
    char on;
    bool with_hit;
    std::function<void(Board&)> arrange;
    // The characters that hold the Bleed afterwards, by name letter.
    std::string bleeding;
};

const auto none = [](Board&) {};

const Case kCases[] = {
    {"ApplyToSource", 'f', true, none, "S"},
    // Without a hit the application's source receives.
    {"ApplyToSource", 'f', false, none, "S"},
    {"ApplyToRandomClosestAlly", 's', false, none, "N"},
    {"ApplyToRandomClosestAlly", 's', false, [](Board& w) { w.n->dead = true; }, "A"},
    // B's 2x2 from (0, 2) comes within 2 of S, nearer than A's 3, though its anchor is 4 away.
    {"ApplyToRandomClosestAlly", 's', false,
     [](Board& w) {
         w.n->dead = true;
         w.a->grid_object->Move({3, 0}, true, false);
         w.big = w.b.add_character("B", {0, 2}, 1, "2x2");
     },
     "B"},
    // An ally off the board is no candidate, however alone.
    {"ApplyToRandomClosestAlly", 's', false,
     [](Board& w) {
         w.a->dead = true;
         w.n->grid_object->RemoveFromGrid(false);
     },
     ""},
    {"ApplyToRandomPartyMemberIfPossible", 's', false, [](Board& w) { w.in_party(w.a, 41); }, "A"},
    // With no other party cat the target keeps them.
    {"ApplyToRandomPartyMemberIfPossible", 's', false, [](Board& w) { w.in_party(w.s, 40); }, "S"},
    // The other rats that stand against the dealer as F does.
    {"ApplyToOthersWithSharedTagAndFaction", 'f', true, none, "G"},
    {"ApplyToOthersWithSharedTagAndFaction", 'f', false, none, ""},
};

TEST(ApplyToOthers, EachHandsItsStatusesToItsOwnReceiverOnly) {
    for (const Case& k : kCases) {
        Board w;
        k.arrange(w);
        Character* on = k.on == 's' ? w.s : w.f;
        apply_status(k.status, on, 1, &w.b.keep("{ Bleed 2 }"), w.s, k.with_hit ? &w.d : nullptr, false, true);
        std::string bleeding;
        for (Character* c : {w.s, w.n, w.a, w.f, w.g, w.h, w.big})
            if (c && c->status_stacks("Bleed") == 2) bleeding += c->name.substr(0, 1);
        EXPECT_EQ(bleeding, k.bleeding) << k.status << (k.with_hit ? " with a hit" : "");
    }
}

// An entry whose chance fails reaches nobody.
TEST(ApplyToOthers, AnEntryThatFailsItsChanceLandsNowhere) {
    Board w;
    apply_status("ApplyToSource", w.f, 1, &w.b.keep("{ Bleed { stacks 2 chance 0 } }"), w.s, &w.d, false, true);
    EXPECT_EQ(w.s->status_stacks("Bleed"), 0);
}

}  // namespace
}  // namespace apply_to_others_test
