// Kittens from two parents, and strays shaped by the house's furniture.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"

namespace brennic::cats {
namespace {

// Breeding constants by number (the furniture effect numbers).
struct BreedingConstants {
    std::array<double, 16> c{};
    double operator[](int i) const { return c[static_cast<size_t>(i)]; }
};

// Fills the defaults by position, then lets the furniture change each one in place, so a value's
// position is its effect number and must not shift. Entry 5 grows with inbreeding above 0.2: at
// 0.5 it is 0.02 + 0.4 * 0.3 = 0.14.
BreedingConstants breeding_constants(double inbreeding, const FurnitureEffects* effects) {
    BreedingConstants k;
    k.c = {0.2, 0.02, 0.05, 0.15, 0.15, 0.02 + 0.4 * std::min(1.0, std::max(0.0, inbreeding - 0.2)),
           1, 1, 0, 1, 1, 0, 1, 1, 0, 0};
    if (effects)
        for (int i = 0; i < 16; ++i) effects->Apply(i, k.c[static_cast<size_t>(i)]);
    return k;
}

// True for parent A: a draw below wA / (wA + wB).
bool pick_a(double wa, double wb, Random& r) { return random_unit(r) < wa / (wa + wb); }

bool HasClassSpell(const CatData& cat) {
    const CatContent& content = cat_content();
    for (const std::string& spell : cat.abilities.spells) {
        if (!content.ability_definitions.contains(spell)) continue;
        const std::string cls =
            content.ability_definitions.child(spell).child("meta").child("class").get_string_or("Colorless");
        if (cls != "Colorless") return true;
    }
    return false;
}

bool HasClassPassive(const CatData& cat) {
    const CatContent& content = cat_content();
    for (int i = 0; i < 2; ++i) {
        const RukObject& def = content.passive_definitions.child(cat.abilities.passive_slots[static_cast<size_t>(i)].name);
        if (def.exists() && def.child("class").get_string_or("Colorless") != "Colorless") return true;
    }
    return false;
}

std::string pick_one(const std::vector<std::string>& names, Random& r) {
    if (names.empty()) return "None";
    return names[static_cast<size_t>(random_index(static_cast<int>(names.size()), r))];
}

// Strips the level digits, so a parent with "Foo2" hands down "Foo".
std::string PickInheritableSpell(const CatData& cat, Random& r) {
    std::vector<std::string> names;
    for (const std::string& spell : cat.abilities.spells)
        if (spell != "None") names.emplace_back(base_ability_name(spell));
    return pick_one(names, r);
}

// SkillShare itself is not handed down here; breed deals with it separately and passes on the
// passive beside it.
std::string PickInheritablePassive(const CatData& cat, Random& r) {
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
        const std::string& n = cat.abilities.passive_slots[static_cast<size_t>(i)].name;
        if (n != "None" && n != "SkillShare") names.push_back(n);
    }
    return pick_one(names, r);
}

std::string PickDisorder(const CatData& cat, Random& r) {
    std::vector<std::string> names;
    for (int i = 2; i < 4; ++i) {
        const std::string& n = cat.abilities.passive_slots[static_cast<size_t>(i)].name;
        if (n != "None") names.push_back(n);
    }
    return pick_one(names, r);
}

template <class HasClass, class Pick>
std::string inherit_from(const CatData& a, const CatData& b, double wa, double wb, double favor_class,
                         HasClass has_class, Pick pick, Random& r) {
    // When the draw succeeds and just one parent has a class entry, the other's weight drops to
    // zero: 1 / (1 + 0) = 1 picks that parent for any draw below 1. The pick inside the parent is
    // not narrowed, so a Colorless entry of that parent can still come out.
    if (random_unit(r) < favor_class) {
        const bool ca = has_class(a), cb = has_class(b);
        if (ca && !cb) wb = 0;
        if (cb && !ca) wa = 0;
    }
    return pick_a(wa, wb, r) ? pick(a, r) : pick(b, r);
}

// A part entry counts as mutated when it is placed and its frame has a mutations entry.
bool part_is_mutation(const CatPartEntry& e) {
    return cat_content().GetMutation({e.id, e.placed ? e.frame : -2}).exists();
}

// Serves breed as the filter for MutateRandomPiece. A paired part fails when either side has a
// defect, limbs when one of the four does. Texture is read apart because it is kept outside the
// parts array.
bool PartHasNoBirthDefect(const CatData& kitten, CatPartID part) {
    const CatContent& content = cat_content();
    auto defect = [&](CatPartID side) {
        const int index = CatPartEntryIndex(side);
        if (index < 0) return false;
        const int32_t frame = kitten.visuals.parts[static_cast<size_t>(index)].frame;
        return content.GetMutation({side, frame}).child("tag").get_string_or("none") == "birth_defect";
    };
    if (part == CatPartID::limbs)
        return !(defect(CatPartID::leg1) || defect(CatPartID::leg2) || defect(CatPartID::arm1) || defect(CatPartID::arm2));
    if (auto sides = CatPartSidesOf(part)) return !(defect((*sides)[0]) || defect((*sides)[1]));
    if (part == CatPartID::texture) {
        return content.GetMutation({CatPartID::texture, kitten.visuals.texture}).child("tag").get_string_or("none") !=
               "birth_defect";
    }
    return !defect(part);
}

}  // namespace

// Starts from a random cat and overwrites it piece by piece, so whatever no step below inherits
// keeps its random value. The kitten must not be one of the parents, since Randomize runs before
// their stats and looks are read.
void CatData::breed(const CatData& parent1, const CatData& parent2, double inbreeding_coefficient,
                    const FurnitureEffects* effects) {
    Random& r = thread_random;
    const CatContent& content = cat_content();
    // For a pair of sexes 0 and 1, B is the parent with sex 0 and A the one with sex 1, whichever
    // order they come in. The voice step below counts on this.
    const bool second_is_a = parent1.sex == 0;
    const CatData& A = second_is_a ? parent2 : parent1;
    const CatData& B = second_is_a ? parent1 : parent2;

    Randomize(3, true);
    inbreeding = inbreeding_coefficient;
    const BreedingConstants k = breeding_constants(inbreeding_coefficient, effects);

    // With the defaults both weights are 1 and each stat is an even draw. If furniture raises
    // entry 8 to 1 and A has 7 against 5, the weights are 2 and 1 and A's 7 comes through two
    // times in three.
    for (int i = 0; i < CatStats::kCount; ++i) {
        const double wa = k[6] + (A.base_stats[i] > B.base_stats[i] ? k[8] : 0);
        const double wb = k[7] + (B.base_stats[i] > A.base_stats[i] ? k[8] : 0);
        base_stats[i] = pick_a(wa, wb, r) ? A.base_stats[i] : B.base_stats[i];
    }

    for (const CatData* parent : {&A, &B}) {
        const auto& slots = parent->abilities.passive_slots;
        if (slots[0].name == "SkillShare" && slots[0].level == 2) AddPassive(slots[1].name, 0, 1);
        if (slots[1].name == "SkillShare" && slots[1].level == 2) AddPassive(slots[0].name, 0, 1);
    }

    auto inherit_ability = [&] {
        return inherit_from(A, B, k[9], k[10], k[11], HasClassSpell, PickInheritableSpell, r);
    };
    if (random_unit(r) < k[0]) {
        abilities.spells[0] = "None";
        AddAbility(inherit_ability(), false);
    }
    if (random_unit(r) < k[1]) AddAbility(inherit_ability(), false);
    if (random_unit(r) < k[2])
        AddPassive(inherit_from(A, B, k[12], k[13], k[14], HasClassPassive, PickInheritablePassive, r), 0, 1);

    int disorders = 0;
    if (random_chance(k[3], r) && AddDisorder(PickDisorder(A, r), false, true)) ++disorders;
    if (random_chance(k[4], r) && AddDisorder(PickDisorder(B, r), false, true)) ++disorders;
    if (disorders < 2 && random_chance(k[5], r)) LearnRandomDisorder(content.passive_pools.child("birth_defects"));

    // Copied once inheritance is done, so a spell given after this point is not recorded as one
    // from birth.
    abilities.birth_spells = abilities.spells;

    // The draw comes before the threshold test, so it is taken at every coefficient. At 0.2 the
    // chance is 0.3; below 0.05 it is nil. The result is used only after the looks are settled.
    const bool defects = random_unit(r) < 1.5 * inbreeding && inbreeding >= 0.05;

    int skipped = -1;
    // One kitten in five keeps one appearance group as Randomize left it: 0 is the texture, 1 the
    // palette, 2 to 10 the groups in kParts. A draw of 0.5 gives 5, the legs.
    if (random_unit(r) < 0.2) skipped = static_cast<int>(random_unit(r) * 11);

    if (skipped != 0) {
        auto texture_weight = [&](const CatData& p) {
            return 1 + (content.GetMutation({CatPartID::texture, p.visuals.texture}).exists() ? k[15] : 0);
        };
        visuals.texture = pick_a(texture_weight(A), texture_weight(B), r) ? A.visuals.texture : B.visuals.texture;
    }
    if (skipped != 1) visuals.palette = random_unit(r) < 0.5 ? A.visuals.palette : B.visuals.palette;

    // Body parts in inheritance order, with the appearance group each belongs to.
    static constexpr std::pair<CatPartIndex, int> kParts[] = {
        {kPartBody, 2}, {kPartHead, 3}, {kPartTail, 4}, {kPartLeg1, 5}, {kPartLeg2, 5},
        {kPartArm1, 6}, {kPartArm2, 6}, {kPartEar1, 7}, {kPartEar2, 7}, {kPartEye1, 8},
        {kPartEye2, 8}, {kPartEyebrow1, 9}, {kPartEyebrow2, 9}, {kPartMouth, 10},
    };
    for (const auto& [index, group] : kParts) {
        CatPartEntry& mine = visuals.entry(index);
        // Body, head and tail take the chosen texture even when their group is skipped; other
        // skipped parts keep their own texture along with their frame.
        const bool whole_body = index == kPartBody || index == kPartHead || index == kPartTail;
        if (group == skipped) {
            if (whole_body) mine.texture = visuals.texture;
            continue;
        }
        const CatPartEntry& pa = A.visuals.entry(index);
        const CatPartEntry& pb = B.visuals.entry(index);
        const double wa = 1 + (part_is_mutation(pa) ? k[15] : 0);
        const double wb = 1 + (part_is_mutation(pb) ? k[15] : 0);
        mine.frame = pick_a(wa, wb, r) ? pa.frame : pb.frame;
        mine.texture = visuals.texture;
    }
    static constexpr std::pair<CatPartIndex, CatPartIndex> kPairs[] = {
        {kPartLeg1, kPartLeg2}, {kPartArm1, kPartArm2}, {kPartEar1, kPartEar2},
        {kPartEye1, kPartEye2}, {kPartEyebrow1, kPartEyebrow2},
    };
    // The two sides were drawn separately above, so one is copied over the other, even in a
    // skipped group. With frames 12 and 30 both legs end as 12 or both as 30, and a mutation on
    // one side spreads or vanishes.
    for (const auto& [first, second] : kPairs) {
        if (random_unit(r) >= 0.5)
            visuals.entry(second).frame = visuals.entry(first).frame;
        else
            visuals.entry(first).frame = visuals.entry(second).frame;
    }

    if (random_unit(r) < 0.98) visuals.pitch = random_unit(r) < 0.5 ? A.visuals.pitch : B.visuals.pitch;
    if (random_unit(r) >= 0.98) {
        visuals.reroll_voice(sex);
    } else {
        const std::string chosen = random_unit(r) < 0.5 ? A.visuals.voice : B.visuals.voice;
        visuals.voice = chosen;
        const VoiceMetaInfo meta = content.voice_meta(chosen);
        // Both tests read the voice first chosen, not its replacement. For parents of sexes 0 and
        // 1, a distinctly male voice on a kitten that is not male gives way to the mother's, and
        // the reverse to the father's.
        if (meta.distinctly_male && sex != 0) visuals.voice = A.visuals.voice;
        if (meta.distinctly_female && sex != 1) visuals.voice = B.visuals.voice;
    }

    // Comes after the parts are evened out, because the filter reads the kitten's frames as they
    // stand; above 0.9 two pieces are asked for.
    if (defects) {
        auto accept = [this](CatPartID part) { return PartHasNoBirthDefect(*this, part); };
        if (inbreeding <= 0.9) {
            MutateRandomPiece(true, "birth_defect", accept);
        } else {
            MutateRandomPiece(false, "birth_defect", accept);
            MutateRandomPiece(false, "birth_defect", accept);
        }
    }
    load_cat_head_placements(visuals);
}

namespace {

std::string PickRandomClass(const std::vector<std::string>& classes, Random& r) {
    std::vector<std::string> names;
    for (const std::string& c : classes)
        if (c != "Colorless" && c != "Jester") names.push_back(c);
    return names.empty() ? std::string() : pick_one(names, r);
}

}  // namespace

void CatData::ApplySpecialStray(const RukObject& stray) {
    const CatContent& content = cat_content();
    visuals.Load(content.custom_cats.child(stray.child("catdata").get_string_or("")).child("graphics"));
    const std::string g = stray.child("gender").get_string_or("any");
    if (g == "male" || g == "female" || g == "neutral") {
        // A named gender sets sex and gender alike; "any" or no entry leaves both, and another
        // word only makes gender follow sex.
        sex = g == "male" ? 0 : g == "female" ? 1 : 2;
        gender = sex;
    } else if (g != "any") {
        gender = sex;
    }
    if (stray.child("no_breed").get_bool_or(false)) flags |= cat_flags::kNoBreeding;
    const RukObject& key = stray.child("name");
    if (key.exists()) name = strings_database().get_text(key.get_string_or(""));
}

void CatData::ShapeStray(const FurnitureEffects* effects) {
    if (!effects) return;
    Random& r = thread_random;
    const CatContent& content = cat_content();
    CatGame* game = current_cat_game();
    std::array<double, 27> c{};
    // The array starts at zero and just these entries are filled, so without a matching effect
    // each chance below is zero.
    for (int i : {17, 18, 19, 20, 22, 23, 25, 26}) effects->Apply(i, c[static_cast<size_t>(i)]);

    if (random_unit(r) < c[26]) {
        const RukObject& stray = content.special_strays.random_item(r);
        if (stray.exists()) ApplySpecialStray(stray);
        // Zeroing the partner chance keeps the couple steps below from changing a special stray,
        // and it happens even when the table gave no entry.
        c[25] = 0;
    }
    // A whole number from entry 17 to entry 18, both included: with 1 and 3, 1 + 3 * draw floors
    // to 1, 2 or 3, and with both zero it is 0.
    const int extra = static_cast<int>(std::floor(c[17] + random_unit(r) * (c[18] + 1 - c[17])));
    const bool class_spell = random_unit(r) < c[19];
    const bool class_passive = random_unit(r) < c[20];
    const bool partner = random_unit(r) < c[25];
    bool partner_spell = false, partner_passive = false;
    if (partner) {
        // Rises toward 1 with the furniture: entries 19 and 22 at 0.5 and 2 give 1 - 1 / (1.5 * 2
        // + 1) = 0.75, and a zero entry 22 gives 0.
        partner_spell = random_chance(1 - 1 / ((c[19] + 1) * c[22] + 1), r);
        partner_passive = random_chance(1 - 1 / ((c[20] + 1) * c[23] + 1), r);
    }
    const std::vector<int64_t> couples = game ? game->couples() : std::vector<int64_t>{};
    CatDatabase* database = game ? game->cat_database() : nullptr;
    const bool pairing = partner && (partner_spell || partner_passive) && !couples.empty() && database;

    base_stats.mutate(extra, 0, 3, 7, false);
    const std::vector<std::string> unlocked = game ? game->GetUnlockedClasses(true) : std::vector<std::string>{};
    if (class_spell) {
        abilities.spells[0] = "None";
        LearnRandomAbility(content.GetAbilityPool(PickRandomClass(unlocked, r)));
    }
    if (class_passive) {
        std::string cls = PickRandomClass(unlocked, r);
        // The class is drawn first and then replaced by Colorless half the time, so its draw is
        // spent in both cases.
        if (random_chance(0.5, r)) cls = "Colorless";
        LearnRandomPassive(content.GetPassivePool(cls));
    }
    if (pairing) {
        const int64_t o_id = couples[static_cast<size_t>(random_index(static_cast<int>(couples.size()), r))];
        // Opened before the first GetCat and kept to the end of the block, covering every use of
        // the cat pointers.
        const CatDatabase::BulkRead together(*database);
        const CatData* o = database->GetCat(o_id);
        std::vector<const CatData*> candidates;
        for (int64_t couple_id : couples)
            if (const CatData* cat = database->GetCat(couple_id); cat && o && cat->gender == o->gender) candidates.push_back(cat);
        // w shares o's gender and can be o itself, as o is one of the couples' cats; if o is not
        // found, both are null.
        const CatData* w = candidates.empty()
                               ? o
                               : candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), r))];
        // The stray takes o's gender unless its own is 2. Name and voice are made anew because
        // they were chosen for the former one.
        if (o && o->gender != gender && gender != 2) {
            sex = o->gender;
            gender = o->gender;
            name = database->GenerateUniqueName(sex, false);
            visuals.reroll_voice(sex);
        }
        // Both draws come from the rules stream: a stray's nature is a rule of the house, and the
        // presentation stream must never change what the house holds.
        const bool wide = random_chance(0.1, r);
        personality.sexuality = wide ? random_double(0.5, 1, r) : random_double(0.9, 1, r);
        if (partner_spell && o) LearnRandomAbility(content.GetAbilityPool(o->class_name));
        if (partner_passive && w) LearnRandomPassive(content.GetPassivePool(w->class_name));
    }
    load_cat_head_placements(visuals);
}

}  // namespace brennic::cats
