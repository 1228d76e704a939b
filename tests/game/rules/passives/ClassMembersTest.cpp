// What the status classes and the passive classes with members of their own hold when data names
// them, before any behaviour of theirs runs: the family of status classes with its bases and its
// phase lists, and the starting values of the own members of the classes still to come.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/ClassMembers.h"
#include "game/rules/passives/DescribedMembers.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassivesToCome.h"
#include "game/rules/statuses/PendingStatuses.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "util/ruk/RukObject.h"

namespace passive_test {
namespace {

using brennic::test::WarningCapture;

// A member's value written as the notes write starting values. The classes still to come pick
// among these by their members' kinds; a kind none of them holds any more leaves its overload unused.
[[maybe_unused]] std::string text_of(bool v) { return v ? "true" : "false"; }
[[maybe_unused]] std::string text_of(int32_t v) { return std::to_string(v); }
[[maybe_unused]] std::string text_of(int64_t v) { return std::to_string(v); }
std::string text_of(double v) {
    if (v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    std::ostringstream out;
    out << v;
    return out.str();
}
[[maybe_unused]] std::string text_of(float v) { return text_of(static_cast<double>(v)); }
[[maybe_unused]] std::string text_of(const std::string& v) { return "\"" + v + "\""; }
[[maybe_unused]] std::string text_of(const ComponentHandle& v) { return v.pointer ? "set" : "empty"; }
[[maybe_unused]] std::string text_of(void* v) { return v ? "set" : "null"; }
[[maybe_unused]] std::string text_of(iVec2D v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
template <class T> std::string text_of(T* v) { return v ? "set" : "null"; }
// Records of other subsystems: their default state or their empty one, and anything else shows.
[[maybe_unused]] std::string text_of(const battlefield::TurnAction& v) { return v.kind() == battlefield::TurnActionKind::None ? "empty" : "set"; }
[[maybe_unused]] std::string text_of(const characters::DamageInstance& v) {
    const characters::DamageInstance fresh;
    const bool same = v.id == fresh.id && v.accuracy == fresh.accuracy && v.crit_multiplier == fresh.crit_multiplier &&
                      v.source == nullptr && v.ability == nullptr && v.effects.count == 0 && v.elements.empty();
    return same ? "default" : "changed";
}
[[maybe_unused]] std::string text_of(const ai::SpeculativeAbilityMetric& v) { return v == ai::SpeculativeAbilityMetric{} ? "default" : "changed"; }
[[maybe_unused]] std::string text_of(const cats::CatData& v) {
    const cats::CatData fresh;
    return v.id == fresh.id && v.class_name == fresh.class_name && v.level == fresh.level && v.name.empty() ? "default"
                                                                                                          : "changed";
}
[[maybe_unused]] std::string text_of(const characters::DamageInstance::StatusApplication& v) {
    return "{" + std::string(v.name ? v.name : "") + ", " + std::to_string(v.stacks) + ", " + text_of(v.chance) + ", " +
           (v.data == &RukObject::shared_null ? "null data" : "other data") + "}";
}
template <class T> std::string text_of(const dynamic_grid<T>& v) {
    return std::to_string(v.width) + " x " + std::to_string(v.height);
}
template <class T, size_t N> std::string text_of(const std::array<T, N>& v) {
    std::string out = "(";
    for (size_t i = 0; i < N; ++i) out += (i ? ", " : "") + text_of(v[i]);
    return out + ")";
}
template <class C>
    requires requires(const C& c) { c.empty(); }
std::string text_of(const C& c) {
    return c.empty() ? "empty" : "size " + std::to_string(c.size());
}

using ValuesOf = std::string (*)(const Component&);

template <class T> std::string values_of(const Component& c) {
    const auto& own = static_cast<const OwnMembers<T::kTypeId>&>(static_cast<const T&>(c));
    std::string out;
    if constexpr (requires { own.own_members; })
        std::apply([&](const auto&... m) { ((out += (out.empty() ? "" : " | ") + text_of(m)), ...); }, own.own_members);
    return out;
}

// The classes whose behaviour is still to come, by name: what their objects hold of their own.
const std::map<std::string_view, ValuesOf>& still_to_come() {
    static const std::map<std::string_view, ValuesOf> classes = {
#define QUILL_PASSIVE_BUILT(...)
#define QUILL_PASSIVE_TO_COME(Name, ...) {#Name, &values_of<passives::to_come::Name>},
#include "game/rules/passives/PassiveManifest.inc"
#undef QUILL_PASSIVE_TO_COME
#undef QUILL_PASSIVE_BUILT
#define QUILL_PENDING_STATUS(Name, Base) {#Name, &values_of<passives::Name>},
#include "game/rules/statuses/PendingStatuses.inc"
#undef QUILL_PENDING_STATUS
    };
    return classes;
}

// Makes the class by the name data gives it, on a character of its own.
Passive* make_by_name(Battle& t, std::string_view name, const RukObject& data) {
    Character* owner = t.add_character(std::string(name), {3, 2}, 2);
    if (name == "Status") return apply_plain_status(owner, 1, &data, false);
    return attach_passive_of_class(std::string(name), owner, data, false);
}

TEST(StatusClasses, TheFamilyHoldsThreeHundredClassesWithTheClassTablesBasesAndTheirPhaseLists) {
    std::set<std::string_view> names;
    size_t joining = 0;
    for (const StatusClassRow& r : kStatusClasses) {
        SCOPED_TRACE(std::string(r.name));
        EXPECT_TRUE(names.insert(r.name).second) << "listed twice";
        const int32_t id = class_id_of(r.name);
        ASSERT_GT(id, 0);
        EXPECT_EQ(class_name_of(class_base_of(id)), r.base);
        EXPECT_TRUE(class_is_a(id, class_id::Status));
        joining += r.phase_bits != 0;
    }
    EXPECT_EQ(names.size(), 300u);
    EXPECT_EQ(joining, 54u);
    EXPECT_EQ(kStatusClasses[std::size(kStatusClasses) - 1].name, "Status");
}

// Built status classes that do the per-frame work of the family's table elsewhere, or not yet:
// they join other phase lists than the table gives them. A class that comes to agree leaves the
// list; no other may disagree.
const std::set<std::string_view> kBuiltWithOtherPhaseLists = {"CorpseCounter"};

// Every status class made by its name joins the phase lists of the family's table: every class
// still to come, and every built one but those listed above.
TEST(StatusClasses, EachMadeByNameJoinsThePhaseListsOfTheTable) {
    WarningCapture warnings;
    Battle t;
    size_t pending = 0;
    for (const StatusClassRow& r : kStatusClasses) {
        SCOPED_TRACE(std::string(r.name));
        Passive* s = make_by_name(t, r.name, RukObject::shared_null);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->type_name(), r.name);
        const bool to_come = still_to_come().count(r.name) != 0;
        pending += to_come;
        if (!to_come && kBuiltWithOtherPhaseLists.count(r.name))
            EXPECT_NE(s->phase_bits, r.phase_bits) << "agrees now: take it off the list";
        else
            EXPECT_EQ(s->phase_bits, r.phase_bits);
    }
    std::printf("status classes still to come: %zu of %zu; built ones in other phase lists: %zu\n", pending,
                std::size(kStatusClasses), kBuiltWithOtherPhaseLists.size());
}

// Built status classes whose set-up does not let them stay on a dead owner although the family's
// table says it does. A class that comes to agree leaves the list; no other may disagree.
const std::set<std::string_view> kBuiltLeavingTheDead = {};
// And the other way: built status classes whose set-up lets them stay on a dead owner although
// the table says they go. A swallowed character that dies inside stays held unless its data
// says "drop_on_self_death". Maximum health raised at once stays from its first stacks on.
const std::set<std::string_view> kBuiltStayingWithTheDead = {"Consumed", "InstantMaxHealthUp"};

// Every status class made by its name is removed with its owner's death unless the family's table
// says its set-up lets it stay; on a dead character such a class lands and any other is refused.
TEST(StatusClasses, ThoseThatStayOnADeadOwnerSaySoInTheirSetUp) {
    WarningCapture warnings;
    Battle t;
    size_t staying = 0;
    for (const StatusClassRow& r : kStatusClasses) {
        SCOPED_TRACE(std::string(r.name));
        staying += r.stays_on_death;
        Passive* p = make_by_name(t, r.name, RukObject::shared_null);
        ASSERT_NE(p, nullptr);
        const auto* s = static_cast<const Status*>(p);
        if (!still_to_come().count(r.name) && (kBuiltLeavingTheDead.count(r.name) || kBuiltStayingWithTheDead.count(r.name)))
            EXPECT_EQ(s->removed_on_death, r.stays_on_death) << "agrees now: take it off the list";
        else
            EXPECT_EQ(s->removed_on_death, !r.stays_on_death);
    }
    EXPECT_EQ(staying, 39u);
    // On a dead character: one of each kind still to come.
    for (const auto& [name, lands] : {std::pair{"AllyInfested", true}, std::pair{"AddLeechesStatus", false}}) {
        if (!still_to_come().count(name)) continue;
        SCOPED_TRACE(name);
        Character* dead = t.add_character("Dead", {4, 3}, 2);
        dead->dead = true;
        Passive* p = attach_passive_of_class(name, dead, RukObject::shared_null, false);
        if (lands) {
            ASSERT_NE(p, nullptr);
            EXPECT_FALSE(p->destroyed);
        } else {
            EXPECT_TRUE(p == nullptr || p->destroyed) << "refused";
        }
    }
}

// The member tables count 40 passive classes and 105 status classes; every one of them still to
// come holds, made by name, the starting values the table gives its members.
TEST(OwnMembers, EveryClassStillToComeHoldsTheStartingValuesOfItsMembers) {
    WarningCapture warnings;
    Battle t;
    size_t passives = 0, statuses = 0, checked = 0, with_values = 0;
    for (const OwnMemberTexts& r : kOwnMemberTexts) {
        (r.status ? statuses : passives) += 1;
        const auto it = still_to_come().find(r.name);
        if (it == still_to_come().end()) continue;
        SCOPED_TRACE(std::string(r.name));
        Passive* p = make_by_name(t, r.name, RukObject::shared_null);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->type_name(), r.name);
        EXPECT_EQ(it->second(*p), r.values);
        ++checked;
        with_values += !r.values.empty();
    }
    EXPECT_EQ(passives, 40u);
    EXPECT_EQ(statuses, 105u);
    std::printf("classes of the member tables still to come: %zu, %zu of them with members declared\n", checked,
                with_values);
}

// The classes still to come whose descriptions give them members: those of the member tables
// above, and the others, each of which holds, made by name, the starting values its description
// gives; a class whose description names only its place in the phase lists has that place.
TEST(OwnMembers, EveryClassStillToComeWithDescribedMembersHoldsThem) {
    std::set<std::string_view> described_to_come;
#define QUILL_PASSIVE_BUILT(...)
#define QUILL_PASSIVE_TO_COME(Name, Base, Id, Bits, Own, Depth, Members) \
    if (std::string_view(Members).size()) described_to_come.insert(#Name);
#include "game/rules/passives/PassiveManifest.inc"
#undef QUILL_PASSIVE_TO_COME
#undef QUILL_PASSIVE_BUILT
    std::set<std::string_view> in_tables;
    for (const OwnMemberTexts& r : kOwnMemberTexts) in_tables.insert(r.name);
    std::map<std::string_view, std::string_view> described;
    for (const DescribedMemberTexts& r : kDescribedMemberTexts) {
        SCOPED_TRACE(std::string(r.name));
        EXPECT_TRUE(described.emplace(r.name, r.values).second) << "listed twice";
        EXPECT_FALSE(in_tables.count(r.name)) << "the member tables list it already";
        EXPECT_GT(class_id_of(r.name), 0);
    }
    const std::set<std::string_view> placed_only = {"OrthogonalAIDangerZone"};
    WarningCapture warnings;
    Battle t;
    size_t checked = 0;
    for (std::string_view name : described_to_come) {
        SCOPED_TRACE(std::string(name));
        if (in_tables.count(name)) continue;  // held to the tables above
        Passive* p = make_by_name(t, name, RukObject::shared_null);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->type_name(), name);
        if (placed_only.count(name)) {
            EXPECT_FALSE(described.count(name));
            continue;
        }
        const auto it = described.find(name);
        ASSERT_NE(it, described.end()) << "its description gives members: declare them";
        EXPECT_EQ(still_to_come().at(name)(*p), it->second);
        ++checked;
    }
    std::printf("classes still to come with described members outside the tables: %zu\n", checked);
}

// A class that its description puts ahead of the other passives is filed so, built or still to
// come: it runs before them in the phase list it joins.
TEST(OwnMembers, AClassTakesTheUpdatePriorityItsDescriptionGives) {
    WarningCapture warnings;
    Battle t;
    Passive* ahead = make_by_name(t, "OrthogonalAIDangerZone", RukObject::shared_null);
    Passive* plain = make_by_name(t, "AbilityDamageMultiplier", RukObject::shared_null);
    ASSERT_NE(ahead, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ahead->update_priority(), 1);
    EXPECT_EQ(ahead->phase_priority, 1);
    EXPECT_EQ(plain->update_priority(), 0);
}

// The values the notes single out, made by the running path by name and read before anything
// else touches them. A class built meanwhile has members of its own names and is left to its tests.
TEST(OwnMembers, TheStartingValuesTheNotesSingleOut) {
    struct Case {
        const char* name;
        size_t member;
        const char* value;
    };
    const Case cases[] = {
        {"ManaRegenMultiplierIfNoCastSpells", 2, "1.5"},  // multiplies by 1.5 until its set-up
        {"RealTimePressure", 0, "5"},                     // shows five seconds
        {"RealTimePressure", 2, "5"},
        {"RealTimePressure_OneUnit", 0, "5"},
        {"RealTimePressure_OneUnit", 2, "5"},
        {"BungaCheers", 0, "-1"},  // its timer is idle
        {"WispDodge", 0, "-1"},    // nothing saved
        {"WispDodge", 1, "(0, 0, 0, 1)"},
        {"Zombie", 0, "-1"},  // no faction chosen yet
        {"FactionDisguise", 0, "-1"},
        {"SpiderInfested", 0, "-1"},
        {"ProbeCharmed", 0, "0"},
        {"LeaveBehind", 0, "1"},  // one use
        {"Infested", 0, "\"TinySpider\""},
        {"Infested", 1, "-1"},
        {"VisualCountDownThenApplyStatus", 2, "5"},  // shows 5 until its set-up
        {"FloatingRockTrap", 2, "3"},
        {"FloatingRockTrap", 3, "true"},
        {"TakeBonusTurnWithStatus", 0, "-1"},
        {"CurrentWeaponDamageUp", 0, "-1"},
        {"Consumed", 5, "true"},
    };
    WarningCapture warnings;
    Battle t;
    size_t checked = 0;
    for (const Case& k : cases) {
        const auto it = still_to_come().find(k.name);
        if (it == still_to_come().end()) continue;
        SCOPED_TRACE(k.name);
        Passive* p = make_by_name(t, k.name, RukObject::shared_null);
        ASSERT_NE(p, nullptr);
        std::vector<std::string> values;
        std::string all = it->second(*p) + " | ";
        for (size_t at; (at = all.find(" | ")) != std::string::npos; all.erase(0, at + 3)) values.push_back(all.substr(0, at));
        ASSERT_LT(k.member, values.size());
        EXPECT_EQ(values[k.member], k.value);
        ++checked;
    }
    std::printf("starting values checked: %zu of %zu\n", checked, std::size(cases));
}

}  // namespace
}  // namespace passive_test
