// How the five status classes with a shared constructor, and their subclasses, start out: the
// passive and status defaults, then each class's own fields. A block reused from an object of the
// class that was changed and freed starts out the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;
using namespace brennic::passives;

namespace {

using namespace brennic;

// The members are initialised in the order they are declared, and each is made from the one before
// it, so the order must stay director, scene, entity.
struct Fixture {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("Battle");
    Entity* entity = scene->create_entity();

    // A T made, scribbled on, destroyed and freed, then a T made again in the same block.
    template <class T> T* made_twice(void (*scribble)(T*)) {
        // The block has to be given back before the second object is made: destroying marks the
        // end of the first, and the cleanup must run before the next AddComponent for its memory
        // to be used again. A field the constructor forgets would then still hold the scribbled
        // value in the second object.
        T* first = scene->AddComponent<T>(entity);
        scribble(first);
        // These three belong to the shared status part, so they are changed here for all classes;
        // the callback changes what the class adds itself.
        first->stacks = 9;
        first->removed_on_death = false;
        first->separate = true;
        scene->destroy_component(first, true);
        scene->cleanup();
        T* second = scene->AddComponent<T>(entity);
        // Without the same address the test would prove little, since a new block might hold the
        // right values by chance. Only the addresses are compared; the first object is gone.
        EXPECT_EQ(static_cast<void*>(first), static_cast<void*>(second)) << T::kTypeName << ": the block is reused";
        return second;
    }
};

// The part common to the classes under test. The name goes into each message because the same
// expectations run for many classes.
void expect_status_defaults(const Status* s, const char* name) {
    EXPECT_EQ(s->owner, nullptr) << name;
    EXPECT_EQ(s->linked_item_id, -1) << name;
    EXPECT_EQ(s->created_tick, -1) << name;
    // An absent data object is the shared null object, not a null pointer, so the address itself
    // is compared.
    EXPECT_EQ(s->data, &RukObject::shared_null) << name;
    EXPECT_EQ(s->stacks, 0) << name;
    // The aura flags start out true, unlike the flags on the next line, so zeroed memory would not
    // pass for a constructed status.
    EXPECT_TRUE(s->aura_stacks && s->aura_affects_allies && s->aura_affects_enemies && s->aura_from_footprint) << name;
    EXPECT_FALSE(s->removed || s->active_while_dead || s->turn_began || s->cast_pending) << name;
    EXPECT_EQ(s->source.pointer, nullptr) << name;
    EXPECT_EQ(s->source.generation, 0u) << name;
    EXPECT_EQ(s->reserved_a, 0u) << name;
    EXPECT_EQ(s->reserved_b, 0u) << name;
    EXPECT_TRUE(s->removed_on_death) << name;
    EXPECT_FALSE(s->separate) << name;
    EXPECT_TRUE(s->enabled) << name;
    EXPECT_EQ(s->time_scale, 1.0) << name;
}

// Each call builds its own fixture, so the block being reused comes from the same class T and not
// from one checked earlier.
template <class T> void check_imbue() {
    Fixture f;
    T* s = f.made_twice<T>(+[](T* t) {
        // Each value set here differs from its default, which is why keeps_after_turn is set to
        // false and the other flags to true: a value left over from the first object then fails a
        // check below.
        t->application.stacks = 5;
        t->application.chance = 0.25;
        t->keeps_after_turn = false;
        t->own_stacks = t->imbued = t->basic_attacks_only = t->marks_damage = true;
    });
    expect_status_defaults(s, T::kTypeName);
    // Sharing a constructor must not cost a subclass its identity: the object still answers with
    // the id of T, not that of its base.
    EXPECT_EQ(s->type_id(), T::kTypeId);
    EXPECT_EQ(s->imbued_ability, nullptr) << T::kTypeName;
    EXPECT_TRUE(std::string_view(s->application.name).empty()) << T::kTypeName;
    // An application starts as one stack at full chance, so neither field may be left at zero.
    EXPECT_EQ(s->application.stacks, 1) << T::kTypeName;
    EXPECT_EQ(s->application.chance, 1.0) << T::kTypeName;
    EXPECT_EQ(s->application.data, &RukObject::shared_null) << T::kTypeName;
    EXPECT_TRUE(s->keeps_after_turn) << T::kTypeName;
    EXPECT_FALSE(s->own_stacks || s->imbued || s->basic_attacks_only || s->marks_damage) << T::kTypeName;
}

TEST(SharedConstructors, ImbueAttackStatusAndItsEightSubclassesStartAlike) {
    check_imbue<ImbueAttackStatus>();
    check_imbue<ImbueAttackPassive>();
    check_imbue<ImbueBleed>();
    check_imbue<ImbueKnockOutCoin>();
    check_imbue<ImbueManaLeech>();
    check_imbue<ImbuePoison>();
    check_imbue<ImbueRandomStatDown>();
    check_imbue<ImbueWeakness>();
    check_imbue<Lifesteal>();
}

// Both numbers start at -1, so neither the scribbled 4 and 8 nor zeroed memory would pass.
template <class T> void check_trample() {
    Fixture f;
    T* s = f.made_twice<T>(+[](T* t) {
        t->pending = t->trample_disabled = true;
        t->pending_argument = 4;
        t->tracked_value = 8;
    });
    expect_status_defaults(s, T::kTypeName);
    EXPECT_FALSE(s->pending || s->trample_disabled) << T::kTypeName;
    EXPECT_EQ(s->pending_argument, -1) << T::kTypeName;
    EXPECT_EQ(s->tracked_value, -1) << T::kTypeName;
}

template <class T> void check_double_cast() {
    Fixture f;
    T* s = f.made_twice<T>(+[](T* t) {
        t->last_cast_action.plain.kind = TurnActionKind::UseAbility;
        t->last_cast_action.plain.extra = true;
        // A callback that holds something makes the check below meaningful: the second object must
        // start with an empty one, not with what the first one held.
        t->last_cast_action.callback = [] {};
        t->last_cast_action.ai_chosen = 1;
    });
    expect_status_defaults(s, T::kTypeName);
    EXPECT_EQ(s->last_cast_ability, nullptr) << T::kTypeName;
    EXPECT_EQ(s->last_cast_action.kind(), TurnActionKind::None) << T::kTypeName;
    EXPECT_FALSE(s->last_cast_action.plain.extra) << T::kTypeName;
    EXPECT_FALSE(s->last_cast_action.callback) << T::kTypeName;
    EXPECT_EQ(s->last_cast_action.ai_chosen, 0) << T::kTypeName;
}

// The glyph classes are checked for a single field of their own, so this scribble is one flag and
// the rest is the common part.
template <class T> void check_glyph() {
    Fixture f;
    T* s = f.made_twice<T>(+[](T* t) { t->hide_icon = true; });
    expect_status_defaults(s, T::kTypeName);
    EXPECT_FALSE(s->hide_icon) << T::kTypeName;
}

TEST(SharedConstructors, TrampleDoubleCastAndGlyphClassesStartAlike) {
    check_trample<Trample>();
    check_trample<TempTrampleUntilSettled>();
    check_double_cast<DoubleCast>();
    check_double_cast<DoubleCastSpell>();
    check_double_cast<DoubleCastSpellThisTurn>();
    check_glyph<DemonicGlyph>();
    check_glyph<DemonicGlyph_Bite>();
    check_glyph<DemonicGlyph_Bounce>();
    check_glyph<DemonicGlyph_Fire>();
    check_glyph<DemonicGlyph_Movement>();
    check_glyph<DemonicGlyph_Summon>();
}

TEST(SharedConstructors, ConjureSingleUseBonusAbilityStartsWithAnEmptyNameAndUnused) {
    Fixture f;
    auto* s = f.made_twice<ConjureSingleUseBonusAbility>(+[](ConjureSingleUseBonusAbility* t) {
        // Text this long lives in memory of its own outside the object, so the string must be
        // properly destroyed with the first object and constructed empty in the second.
        t->conjured_ability = "a name longer than any short-string buffer holds";
        t->used = true;
    });
    expect_status_defaults(s, "ConjureSingleUseBonusAbility");
    EXPECT_EQ(s->type_name(), "ConjureSingleUseBonusAbility");
    // The lookup by name also answers for the base classes, up to Passive.
    EXPECT_TRUE(s->IsA("ConjureBonusAbility") && s->IsA("Status") && s->IsA("Passive"));
    EXPECT_TRUE(s->conjured_ability.empty());
    EXPECT_FALSE(s->used);
    // The base class is made once, without a scribbled block, to show that its name starts empty
    // too and that IsA does not run downwards: a plain one is not a single-use one.
    auto* plain = f.scene->AddComponent<ConjureBonusAbility>(f.entity);
    EXPECT_TRUE(plain->conjured_ability.empty());
    EXPECT_FALSE(plain->IsA("ConjureSingleUseBonusAbility"));
}

}  // namespace
