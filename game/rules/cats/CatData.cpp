// The record's own small operations: gender icon, personality roll, furniture effects, the
// passive level rule.
#include "game/rules/cats/CatData.h"

#include <algorithm>
#include <iterator>

#include "util/core/Random.h"

namespace brennic::cats {

// The passives are compared by their text form, so two entries with separate trees are equal when
// both texts and the battle counts match.
bool LingeringEntry::operator==(const LingeringEntry& o) const {
    return battles_left == o.battles_left && passive.to_string() == o.passive.to_string();
}

// A gender outside 0 to 2 gives an empty string, so the caller gets no icon tag.
std::u16string CatData::GetGenderIcon() const {
    switch (gender) {
        case 0: return u"[img:male]";
        case 1: return u"[img:female]";
        case 2: return u"[img:neutral]";
        default: return {};
    }
}

// Draws come from the shared thread_random, so adding, dropping or reordering one shifts every
// later result on this thread.
void CatPersonality::Randomize() {
    Random& r = thread_random;
    libido = 0.5 * random_luck_roll(3, r);
    // The sign of the raw draw serves as a coin flip that mirrors the value around 0.5: a luck
    // roll of 0.6 gives 0.3 or 0.7.
    if (static_cast<int64_t>(random_next(r)) > 0) libido = 1 - libido;
    const double a = random_unit(r);
    const double b = random_unit(r);
    const double c = random_unit(r);
    sexuality = c;
    // With uniform draws from 0 to 1, a tenth of cats land in 0.9 to 1, 81% in 0 to 0.1, and the
    // remaining 9% keep c unchanged. All three numbers are drawn beforehand, so the branch taken
    // does not alter how many draws are used.
    if (a < 0.1)
        sexuality = 1 - 0.1 * c;
    else if (b >= 0.1)
        sexuality = 0.1 * c;
    aggression = random_unit(r);
    fertility = 1 + 0.25 * random_luck_roll(-1, r);
}

// Adjusts the caller's value in place. For effect 0, a start of 0.05 with InheritAbilityChance 4
// and Stimulation 10 becomes 0.05 + 0.1 + 0.25 = 0.4. An effect without a rule leaves the value
// alone.
void FurnitureEffects::Apply(int effect, double& value) const {
    struct Rule {
        int effect;
        std::string_view name;
        double factor;  // 0 with set_zero: the entry sets the value to 0
        bool set_zero = false;
    };
    // Rows are matched on effect and name together, so one name can feed several effects at
    // different rates, and one effect can have several rows.
    static constexpr Rule kRules[] = {
        {0, "InheritAbilityChance", 0.025},       {0, "GuaranteeInheritAbility", 0, false},
        {0, "Stimulation", 0.025},                {1, "InheritSecondAbilityChance", 0.01},
        {1, "Stimulation", 0.005},                {2, "InheritPassiveChance", 0.025},
        {2, "Stimulation", 0.01},                 {3, "InheritDisorderChance", 0.025},
        {4, "InheritDisorderChance", 0.025},      {5, "NoBirthDefects", 0, true},
        {6, "InheritStatFavorMom", 0.25},         {7, "InheritStatFavorDad", 0.25},
        {8, "InheritStatFavorBest", 0.1},         {8, "Stimulation", 0.01},
        {9, "InheritAbilityFavorMom", 0.5},       {10, "InheritAbilityFavorDad", 0.5},
        {11, "InheritAbilityFavorClass", 0.05},   {11, "Stimulation", 0.01},
        {12, "InheritPassiveFavorMom", 0.5},      {13, "InheritPassiveFavorDad", 0.5},
        {14, "InheritPassiveFavorClass", 0.05},   {14, "Stimulation", 0.01},
        {15, "InheritPieceFavorMutation", 0.1},   {15, "Stimulation", 0.01},
        {17, "Appeal", 0.05},                     {18, "Appeal", 0.1},
        {19, "Appeal", 0.01},                     {20, "Appeal", 0.005},
        // Kinds 21 and 24 also name the same-gender stray chance but move nothing: what they
        // might count is not known, and the stray roll reads them as 0.
        {22, "GayStrayChance", 0.15},             {23, "GayStrayChance", 0.075},
        {25, "GayStrayChance", 1},                {26, "SpecialStrayChance", 1},
        {16, "BreedSuppression", 1},              {27, "Comfort", 0.1},
        {28, "AutoFeedCat", 1},                   {29, "Health", 0.01},
        {30, "Health", 0.01},                     {31, "Health", -0.01},
        {32, "Health", 0.5},                      {33, "Health", -0.005},
        {34, "Evolution", 0.01},                  {35, "FightBonusRewards", 1},
        {36, "FightRisk", 1},
    };
    for (const Entry& e : entries) {
        for (const Rule& rule : kRules) {
            if (rule.effect != effect || rule.name != e.name) continue;
            // The cures count only a healthy room, the new disorders only an unhealthy one.
            if ((effect == 29 || effect == 30) && !(e.value > 0)) continue;
            // The factor for 31 is negative, so Health -20 adds 0.2. Effects 32 and 33 have no
            // sign test and let Health push either way.
            if (effect == 31 && !(e.value < 0)) continue;
            // Both special cases ignore the entry's amount: being listed is enough, even with a
            // value of 0.
            if (rule.set_zero)
                value = 0;
            else if (rule.name == "GuaranteeInheritAbility")
                value += 1;
            else
                value += rule.factor * e.value;
        }
    }
}

// Starting from 0 hides a set_zero rule, so effect 5 gives 0 here with or without its entry; it
// only shows through Apply on a nonzero value.
double FurnitureEffects::Sum(int effect) const {
    double sum = 0;
    Apply(effect, sum);
    return sum;
}

// Keeps one entry per name, which Get relies on because it stops at the first match. An entry
// whose total reaches 0 stays in the list.
void FurnitureEffects::Add(const std::string& name, double value) {
    for (Entry& e : entries)
        if (e.name == name) {
            e.value += value;
            return;
        }
    entries.push_back({name, value});
}

void FurnitureEffects::Merge(const FurnitureEffects& other) {
    for (const Entry& e : other.entries) Add(e.name, e.value);
}

// Returns true once any numeric field was added, even a zero. Calling it again with the same data
// adds the amounts again.
bool FurnitureEffects::AddFromData(const RukObject* data) {
    if (data == nullptr || !data->exists()) return false;
    static constexpr std::string_view kNotEffects[] = {"name", "desc", "set", "special", "removed", "can_be_rare"};
    bool added = false;
    for (const RukObject& field : data->children) {
        if (std::find(std::begin(kNotEffects), std::end(kNotEffects), field.name) != std::end(kNotEffects)) continue;
        if (field.type != RukObject::Type::Number) continue;
        Add(field.name, field.get_number());
        added = true;
    }
    return added;
}

// An absent name and a stored 0 look the same to the caller.
double FurnitureEffects::Get(std::string_view name) const {
    for (const Entry& e : entries)
        if (e.name == name) return e.value;
    return 0;
}

// A single number is returned as it stands, a list gives -69, and a missing or otherwise typed
// palette gives -1.
int32_t class_palette_override(const RukObject& class_definition) {
    const RukObject& palette = class_definition.child("graphics").child("palette");
    if (palette.type == RukObject::Type::Number) return palette.int_value;
    if (palette.type == RukObject::Type::Array) return -69;
    return -1;
}

// Only the block of exactly this level is tried before the top-level key: with blocks "1" and "2",
// level 3 skips both. The result refers to a node rather than a copy, so the definition must
// outlive it.
const RukObject& passive_level_value(const RukObject& definition, int level, std::string_view key) {
    const RukObject& per_level = definition.child(std::to_string(level)).child(key);
    return per_level.exists() ? per_level : definition.child(key);
}

}  // namespace brennic::cats
