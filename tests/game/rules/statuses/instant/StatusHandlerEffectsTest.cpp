// Instant statuses that work on the statuses, stats, health and items of the character they land
// on, applied by name as a hit's effects are.
#include <functional>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace status_handler_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using items::Equipment;

// S applies to F, its foe beside it; F carries a cat record with a weapon and a trinket.
struct Board {
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    cats::CatData record;

    Board() {
        record.equipment[Equipment::kWeapon] = Equipment("Stick");
        record.equipment[Equipment::kTrinket] = Equipment("Pebble");
        f->cat = &record;
    }
    ~Board() { f->cat = nullptr; }
    Equipment& weapon() { return record.equipment[Equipment::kWeapon]; }
    Equipment& trinket() { return record.equipment[Equipment::kTrinket]; }
    int stat_status_sum() {
        int sum = 0;
        for (const char* n : {"StrengthUp", "DexterityUp", "ConstitutionUp", "IntelligenceUp", "SpeedUp", "CharismaUp", "LuckUp"})
            sum += f->status_stacks(n);
        return sum;
    }
    int stat_sum() {
        int sum = 0;
        for (int i = 0; i < 7; ++i) sum += f->stats[i];
        return sum;
    }
    // The stats as the next change of statuses leaves them: rebuilt from the base.
    int recomputed_stat_sum() {
        f->recompute_stats(nullptr, true);
        return stat_sum();
    }
    // The fight-wide modifiers still on the grid, by class.
    std::vector<std::string> modifiers_left() {
        std::vector<std::string> names;
        for (Component* c : b.grid->entity->components)
            if (c && !c->destroyed && c->IsA("GlobalModifier") && !static_cast<Passive*>(c)->removed)
                names.emplace_back(c->type_name());
        return names;
    }
    int permanent_sum() {
        int sum = 0;
        for (int i = 0; i < 7; ++i) sum += record.permanent_stats[i];
        return sum;
    }
};

using Arrange = std::function<void(Board&)>;
using Holds = std::function<bool(Board&)>;

struct Case {
    const char* status;
    int amount;
    const char* data;
    Arrange arrange;
    Holds holds;
};

const Arrange none = [](Board&) {};
// Broken and worn down to nothing.
void wear_out(Equipment& e) {
    e.durability = 0;
    e.flags |= Equipment::kBroken;
}
// The items of the board have no definition, so no uses to give back: mending shows in the mark.
bool mended(const Equipment& e) { return !(e.flags & Equipment::kBroken) && e.durability == 0; }
bool worn_out(const Equipment& e) { return (e.flags & Equipment::kBroken) && e.durability == 0; }

const Case kCases[] = {
    {"PercentHeal", 25, "", [](Board& w) { w.f->health = 10; }, [](Board& w) { return w.f->health == 15; }},
    // 10 % of 15 is 1.5, rounded up.
    {"PercentHeal", 10, "", [](Board& w) { w.f->max_health = 15; w.f->health = 10; }, [](Board& w) { return w.f->health == 12; }},
    {"PercentHeal", 0, "", [](Board& w) { w.f->health = 10; }, [](Board& w) { return w.f->health == 10; }},
    {"PartialCleanse", 2, "", [](Board& w) { w.b.apply("Poison", w.f, 3); }, [](Board& w) { return w.f->status_stacks("Poison") == 1; }},
    {"PartialCleanse", 5, "", [](Board& w) { w.b.apply("Poison", w.f, 3); }, [](Board& w) { return w.f->status_stacks("Poison") == 0; }},
    // A buff is no debuff: a cleanse leaves it.
    {"PartialCleanse", 2, "", [](Board& w) { w.b.apply("StrengthUp", w.f, 3); },
     [](Board& w) { return w.f->status_stacks("StrengthUp") == 3; }},
    {"PartialPurge", 1, "", [](Board& w) { w.b.apply("StrengthUp", w.f, 3); },
     [](Board& w) { return w.f->status_stacks("StrengthUp") == 2; }},
    {"PartialPurge", 1, "", [](Board& w) { w.b.apply("Poison", w.f, 3); }, [](Board& w) { return w.f->status_stacks("Poison") == 3; }},
    {"RandomStatUp", 3, "", none, [](Board& w) { return w.stat_status_sum() == 3; }},
    {"RandomStatDown", 2, "", none, [](Board& w) { return w.stat_status_sum() == -2; }},
    {"RandomStatUp", 0, "", none, [](Board& w) { return w.stat_status_sum() == 0; }},
    // For good: the stats stay raised once they are rebuilt from the base.
    {"RandomPermanentStat", 3, "", none, [](Board& w) { return w.recomputed_stat_sum() == 35 + 3 && w.permanent_sum() == 3; }},
    {"RandomPermanentStat", -2, "", none, [](Board& w) { return w.recomputed_stat_sum() == 35 - 2 && w.permanent_sum() == -2; }},
    {"RandomPermanentStatsDistinct", 1, "{ stats [1 1 1 1 1 1 1] show_text false }", none,
     [](Board& w) {
         w.f->recompute_stats(nullptr, true);
         for (int i = 0; i < 7; ++i)
             if (w.f->stats[i] != 6 || w.record.permanent_stats[i] != 1) return false;
         return true;
     }},
    {"RandomPermanentStatsDistinct", 1, "{ stats [3 -1] }", none,
     [](Board& w) { return w.recomputed_stat_sum() == 35 + 2 && w.permanent_sum() == 2; }},
    {"RemoveGlobalModifiers", 1, "Sandstorm",
     [](Board& w) {
         attach_global_passive("Sandstorm", w.b.grid, RukObject::shared_null);
         attach_global_passive("AcidRain", w.b.grid, RukObject::shared_null);
     },
     [](Board& w) { return w.modifiers_left() == std::vector<std::string>{"AcidRain"}; }},
    {"RemoveGlobalModifiers", 1, "[Sandstorm AcidRain]",
     [](Board& w) {
         attach_global_passive("Sandstorm", w.b.grid, RukObject::shared_null);
         attach_global_passive("AcidRain", w.b.grid, RukObject::shared_null);
     },
     [](Board& w) { return w.modifiers_left().empty(); }},
    {"RemoveStatusStacks", 2, "{ status Bleed }", [](Board& w) { w.b.apply("Bleed", w.f, 3); },
     [](Board& w) { return w.f->status_stacks("Bleed") == 1; }},
    {"RemoveStatusStacks", 9, "{ status Bleed }", [](Board& w) { w.b.apply("Bleed", w.f, 3); w.b.apply("Poison", w.f, 2); },
     [](Board& w) { return w.f->status_stacks("Bleed") == 0 && w.f->status_stacks("Poison") == 2; }},
    // The plain name stands for the whole data.
    {"RemoveStatusStacks", 2, "Bleed", [](Board& w) { w.b.apply("Bleed", w.f, 3); },
     [](Board& w) { return w.f->status_stacks("Bleed") == 1; }},
    {"RepairWeapon", 2, "", [](Board& w) { wear_out(w.weapon()); wear_out(w.trinket()); },
     [](Board& w) { return mended(w.weapon()) && worn_out(w.trinket()); }},
    {"RepairTrinket", 2, "", [](Board& w) { wear_out(w.weapon()); wear_out(w.trinket()); },
     [](Board& w) { return worn_out(w.weapon()) && mended(w.trinket()); }},
    {"RepairAll", 2, "", [](Board& w) { wear_out(w.weapon()); wear_out(w.trinket()); },
     [](Board& w) { return mended(w.weapon()) && mended(w.trinket()); }},
    // Unlimited uses stay unlimited.
    {"RepairAll", 2, "", none, [](Board& w) { return w.weapon().durability == -1; }},
    {"SwapHighestAndLowestStat", 1, "",
     [](Board& w) { w.f->stats = {9, 5, 5, 2, 5, 5, 5}; },
     [](Board& w) { return w.f->status_stacks("IntelligenceUp") == 7 && w.f->status_stacks("StrengthUp") == -7; }},
    {"SwapHighestAndLowestStat", 1, "", [](Board& w) { w.f->stats = {5, 5, 5, 5, 5, 5, 5}; },
     [](Board& w) { return w.stat_status_sum() == 0 && w.f->status_stacks("StrengthUp") == 0; }},
    {"TradeLife", 1, "", [](Board& w) { w.f->health = 5; }, [](Board& w) { return w.f->health == 20 && w.s->health == 5; }},
    {"TradeLife", 1, "", [](Board& w) { w.f->health = 0; }, [](Board& w) { return w.s->dead && w.f->health == 20; }},
    // The one left with none dies by the applier's hand: the target by the applier's, the applier
    // by its own; a cat takes no injury for it.
    {"TradeLife", 1, "", [](Board& w) { w.s->health = 0; },
     [](Board& w) {
         int injuries = 0;
         for (int32_t n : w.record.injury_counts) injuries += n;
         return w.f->dead && w.s->health == 20 && w.f->last_damage_source.get() == w.s->grid_object && injuries == 0;
     }},
    {"TradeLife", 1, "", [](Board& w) { w.f->health = 0; },
     [](Board& w) { return w.s->dead && w.s->last_damage_source.get() == w.s->grid_object; }},
    // Without an amount only what is there acts; with one, what is missing lands.
    {"TriggerDOTStatuses", 0, "", [](Board& w) { w.b.apply("Poison", w.f, 2); },
     [](Board& w) { return w.f->health < 20 && w.f->status_stacks("Bleed") == 0 && w.f->status_stacks("Burn") == 0; }},
    {"TriggerDOTStatuses", 2, "", [](Board& w) { w.b.apply("Poison", w.f, 2); },
     [](Board& w) {
         return w.f->status_stacks("Bleed") == 2 && w.f->status_stacks("Burn") == 2 && w.f->status_stacks("Poison") <= 2;
     }},
};

TEST(StatusHandlerEffects, EachDoesWhatItsNameSaysToTheCharacterItLandsOn) {
    for (const Case& k : kCases) {
        Board w;
        k.arrange(w);
        Status* landed = apply_status(k.status, w.f, k.amount, &w.b.keep(k.data), w.s, nullptr, false, true);
        EXPECT_EQ(landed, nullptr) << k.status;
        EXPECT_TRUE(k.holds(w)) << k.status << " " << k.amount << " " << k.data << ": health " << w.f->health << "/"
                                << w.s->health << ", weapon " << w.weapon().durability << "/" << w.weapon().flags
                                << ", trinket " << w.trinket().durability << "/" << w.trinket().flags << ", stat statuses "
                                << w.stat_status_sum() << ", stats " << w.stat_sum() << ", permanent " << w.permanent_sum();
    }
}

// Carried by a hit, a heal lands when the receiver takes the hit, as an ability's effects do.
TEST(StatusHandlerEffects, AHitThatCarriesOneLandsItOnItsReceiver) {
    Board w;
    w.f->health = 4;
    characters::DamageInstance d;
    d.amount = 0;
    d.type = characters::damage_type::physical;
    d.source = w.s->grid_object;
    d.id = characters::DamageInstance::NextID();
    d.effects.push_back(characters::DamageInstance::StatusApplication{characters::intern_status_name("PercentHeal"), 50,
                                                                        1.0, &RukObject::shared_null});
    w.f->ReceiveDamage(d);
    EXPECT_EQ(w.f->health, 14);
}

}  // namespace
}  // namespace status_handler_test
