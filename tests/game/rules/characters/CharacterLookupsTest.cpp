// What a character finds of its own components by class: only live ones where the lookup asks
// for them, subclasses through the class-id chain, in the entity's order; and the list helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../battlefield/BattleFixture.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterLookups.h"
#include "game/rules/statuses/Status.h"

using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic::test::character_lookups {
namespace {

class InjuryImmunity : public DeriveComponentWithBoilerplate<InjuryImmunity, Passive, 1146> {};
class TempInjuryImmunity : public DeriveComponentWithBoilerplate<TempInjuryImmunity, Status, 2025> {};
class FadeInsteadOfDie : public DeriveComponentWithBoilerplate<FadeInsteadOfDie, Passive, 887> {};
class Consumed : public DeriveComponentWithBoilerplate<Consumed, Status, 625> {};

// Every lookup of the table, chosen at run time, as plain component pointers.
std::vector<const Component*> lookup_by_row(CharacterLookup l, const Entity* e, const Component** first) {
    switch (l) {
#define QUILL_CHARACTER_LOOKUP(lookup, cls, id, live)                                                        \
    case CharacterLookup::lookup: {                                                                          \
        *first = first_component<CharacterLookup::lookup>(e);                                                \
        const auto all = all_components<CharacterLookup::lookup>(e);                                         \
        return std::vector<const Component*>(all.begin(), all.end());                                        \
    }
#include "game/rules/characters/CharacterLookups.inc"
#undef QUILL_CHARACTER_LOOKUP
    }
    return {};
}

TEST(CharacterLookups, LiveLookupsSkipDisabledRemovedAndInactiveAndListsKeepTheEntitysOrder) {
    BattleFixture b;
    Character* c = b.add("x", 0);
    Entity* e = c->entity;
    auto* immune_off = b.scene->AddComponent<InjuryImmunity>(e);
    immune_off->enabled = false;
    auto* immune = b.scene->AddComponent<InjuryImmunity>(e);
    auto* temp_gone = b.scene->AddComponent<TempInjuryImmunity>(e);
    temp_gone->removed = true;
    auto* temp = b.scene->AddComponent<TempInjuryImmunity>(e);
    auto* fade_off = b.scene->AddComponent<FadeInsteadOfDie>(e);
    fade_off->enabled = false;
    auto* eaten = b.scene->AddComponent<Consumed>(e);
    auto* brain = b.scene->AddComponent<Brain>(e);

    const struct Row {
        CharacterLookup lookup;
        std::vector<const Component*> found;
    } rows[] = {
        // The first live one, not the first of the class.
        {CharacterLookup::InjuryImmunity, {immune}},
        // A status found through its chain; one taken off is no longer there.
        {CharacterLookup::TempInjuryImmunity, {temp}},
        {CharacterLookup::FadeInsteadOfDie, {}},
        {CharacterLookup::LivePassives, {immune, temp, eaten}},
        // Disabled ones count when the lookup takes all of them; removed ones never do.
        {CharacterLookup::AllPassives, {immune_off, immune, temp, fade_off, eaten}},
        {CharacterLookup::Consumed, {eaten}},
        {CharacterLookup::Brain, {brain}},
        {CharacterLookup::ExtraInjuryOnDeath, {}},
    };
    for (const Row& r : rows) {
        const Component* first = nullptr;
        const auto all = lookup_by_row(r.lookup, e, &first);
        EXPECT_EQ(all, r.found) << "lookup " << static_cast<int>(r.lookup);
        EXPECT_EQ(first, r.found.empty() ? nullptr : r.found.front())
            << "lookup " << static_cast<int>(r.lookup);
    }

    // An inactive entity has no live components, but all of its passives are still its own.
    e->deactivate();
    const Component* first = nullptr;
    EXPECT_TRUE(lookup_by_row(CharacterLookup::LivePassives, e, &first).empty());
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(lookup_by_row(CharacterLookup::AllPassives, e, &first).size(), 5u);
    EXPECT_EQ(first_component<CharacterLookup::InjuryImmunity>(nullptr), nullptr);

    EXPECT_TRUE(temp->IsStatus());
    EXPECT_TRUE(eaten->IsStatus());
    EXPECT_FALSE(immune->IsStatus());
}

TEST(CharacterLookups, ADisabledImmunityNoLongerSparesACharacterItsInjury) {
    BattleFixture b;
    CatData cat;
    Character* c = b.add("x", 0);
    c->cat = &cat;
    auto* immune = b.scene->AddComponent<InjuryImmunity>(c->entity);
    immune->init(1, nullptr, true);
    cat.last_injury = "none";
    EXPECT_FALSE(c->GiveInjury("limp").exists());
    EXPECT_EQ(cat.last_injury, "none");
    immune->enabled = false;
    c->GiveInjury("limp");
    EXPECT_EQ(cat.last_injury, "limp");
}

TEST(CharacterLookups, ListHelpersAddACharacterOnceAndFindWholeTexts) {
    BattleFixture b;
    Character* a = b.add("a", 0);
    Character* z = b.add("z", 0);
    std::vector<Character*> list;
    EXPECT_TRUE(add_unique_character(list, a));
    EXPECT_TRUE(add_unique_character(list, z));
    EXPECT_FALSE(add_unique_character(list, a));
    EXPECT_EQ(list, (std::vector<Character*>{a, z}));

    const std::vector<std::string> tags{"flying", "small"};
    EXPECT_TRUE(holds_text(tags, "small"));
    EXPECT_FALSE(holds_text(tags, "fly"));
    EXPECT_FALSE(holds_text({}, ""));
}

}  // namespace
}  // namespace brennic::test::character_lookups
