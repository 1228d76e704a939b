// A cat's life: kitten or not, age and size, starving and death marks, the end of an adventure,
// the items its passives hand out, the frames a body part shows; and how cats feel about each
// other: attraction, aggression and the memory of lovers and haters.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "util/core/Random.h"

namespace brennic::cats {

// Works out a cat's age, size, death and end-of-adventure state, and how strongly it is drawn to
// or angered by another cat. Age comes from the current game's day and decides kittenhood, which
// in turn affects size, attraction and fights. Attraction feeds aggression, and the two Roll
// methods turn those scores into yes or no with a random number. The lover and hater memories that
// the Update methods and BecomeJealous write are read back by the score methods, so earlier
// meetings shape later rolls.
int32_t CatData::GetAgeInDays() const {
    const CatGame* game = current_cat_game();
    if (!game) return 100;
    // A recorded departure day stops the clock: born on day 10 and gone on day 25, the cat stays
    // 15 days old on day 40.
    const int64_t until = departure_day != -1 ? departure_day : game->current_day();
    return static_cast<int32_t>(until - birth_day);
}

bool CatData::IsKitten() const {
    // Checked before the game lookup, so a permanent kitten counts as one even when no game is
    // running.
    if (HasEffect("PermanentKitten", true)) return true;
    if (!current_cat_game()) return false;
    return GetAgeInDays() <= 1;
}

double CatData::GetSizeScaleModifiers() const {
    double scale = 1.0;
    // Modifiers multiply, so their order does not matter: 1.5 and 0.8 give 1.2. An entry without a
    // number counts as 1.0.
    for (const RukObject* e : collect_effect_entries("SizeScale")) scale *= e->get_number_or(1.0);
    return scale;
}

double CatData::GetSizeScale(bool skip_modifiers) const {
    const double base = IsKitten() ? 0.7 : 1.0;
    return skip_modifiers ? base : base * GetSizeScaleModifiers();
}

// Death is kept in two places, the lasting flag and the carried battle state, and both are set
// here. The departure day is written once, so a repeated call does not move it.
void CatData::MarkDead() {
    flags |= cat_flags::kDied;
    carried_state.dead = true;
    // Without a game there is no day to record; the age then reads 100 anyway.
    if (const CatGame* game = current_cat_game(); game && departure_day == -1) departure_day = game->current_day();
}

// Two steps: the first call sets the starving mark, and a call while it is still set kills the
// cat.
void CatData::Starve() {
    if (flags & cat_flags::kStarving)
        MarkDead();
    else
        flags |= cat_flags::kStarving;
}

void CatData::EndAdventure() {
    for (Equipment& item : equipment.slots)
        if (item.id != -1 && (item.flags & Equipment::kTemporary)) item = Equipment{};
    flags &= ~cat_flags::kSetOut;
    // Read before the reset so that a death recorded in the battle state is not lost with it;
    // MarkDead then writes it again afterwards.
    const bool dead = carried_state.dead || (flags & cat_flags::kDied);
    ResetCarriedBattleState();
    if (dead) MarkDead();
    // Just the two disorder slots are searched, so a passive of that name in the first two slots
    // stays.
    for (int slot : {CatAbilitySlots::kDisorder0, CatAbilitySlots::kDisorder1})
        if (abilities.passive_slots[static_cast<size_t>(slot)].name == "DejaVu")
            abilities.passive_slots[static_cast<size_t>(slot)] = CatPassiveSlot{};
}

void CatData::GiveBonusItems() {
    CatGame* game = current_cat_game();
    if (!game || game->house_boss_due()) return;
    const CatContent& content = cat_content();
    for (const CatPassiveSlot& slot : abilities.passive_slots) {
        const RukObject& definition = content.passive_definitions.child(slot.name);
        for (const RukObject& item : passive_level_value(definition, slot.level, "bonus_items"))
            game->insert_into_backpack(Equipment(item.get_string_or("")));
    }
}

std::vector<int32_t> CatData::GetPartFrames(CatPartID part) const {
    std::vector<int32_t> frames;
    auto add = [&](CatPartID p) { frames.push_back(visuals.parts[static_cast<size_t>(CatPartEntryIndex(p))].frame); };
    switch (part) {
        case CatPartID::texture: frames.push_back(visuals.texture); break;
        case CatPartID::limbs:
            for (CatPartID p : {CatPartID::leg1, CatPartID::leg2, CatPartID::arm1, CatPartID::arm2}) add(p);
            break;
        default:
            if (auto sides = CatPartSidesOf(part)) {
                add((*sides)[0]);
                add((*sides)[1]);
            } else if (CatPartEntryIndex(part) >= 0) {
                add(part);
            }
    }
    // unique drops equal neighbours and nothing else, so the sort has to come first. Limbs with
    // frames 7, 7, 3, 5 come back as 3, 5, 7.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

double CatData::GetAttraction(const CatData& other) const {
    if (other.id == id || other.IsKitten() || (flags & cat_flags::kNoBreeding) || (other.flags & cat_flags::kNoBreeding))
        return 0;
    // The kitten question is settled above, so the facts passed on carry the other cat's charisma
    // and false.
    return GetAttraction(other, {other.GetStats().cha, false});
}

double CatData::GetAttraction(const CatData& other, const CatFacts& theirs) const {
    if (other.id == id || theirs.kitten || (flags & cat_flags::kNoBreeding) || (other.flags & cat_flags::kNoBreeding))
        return 0;
    // Sexuality turns libido into two shares: at 0 it all goes to c, used for a different gender,
    // and at 1 practically all to s, used for the same gender.
    const double t = personality.sexuality * (std::numbers::pi / 2);
    const double s = personality.libido * std::sin(t);
    const double c = personality.libido * std::cos(t);
    double f;
    if (gender == 2 || other.gender == 2)
        f = std::sqrt(s * s + c * c);
    else
        f = gender == other.gender ? s : c;
    double g = 1;
    // A lover raises the pull towards that cat and lowers it towards others. With charisma 5, f of
    // 1 and lover strength 0.25, the lover scores 0.9375, another cat 0.5625, and without a lover
    // it would be 0.75.
    if (personality.lover_id != -1)
        g = personality.lover_id == other.id ? 1 + personality.lover_strength : 1 - personality.lover_strength;
    return theirs.cha * f * 0.15 * g;
}

double CatData::GetAggression(const CatData& other) const {
    if (other.id == id || IsKitten() || other.IsKitten()) return 0;
    // The charisma of 0 for this cat is a filler: the overload reads nothing but the kitten mark
    // from mine.
    return GetAggression(other, {0, false}, {other.GetStats().cha, false});
}

double CatData::GetAggression(const CatData& other, const CatFacts& mine, const CatFacts& theirs) const {
    if (other.id == id || mine.kitten || theirs.kitten) return 0;
    const double a = GetAttraction(other, theirs) * (8.0 / 3.0);
    double h = 0;
    if (personality.hater_id != -1)
        h = personality.hater_id == other.id ? personality.hater_strength : -personality.hater_strength;
    if (flags & cat_flags::kStarving) h += 0.25;
    // Attraction damps anger: with aggression 0.5, starving and attraction 0.15, a is 0.4 and the
    // result is 0.75 * 0.6 = 0.45. At attraction 0.375 the factor reaches 0, and beyond that it
    // turns negative.
    return (h + personality.aggression) * (1 - a);
}

bool CatData::RollAttraction(const CatData& other, double factor) const {
    const double attraction = GetAttraction(other);
    return attraction * factor > random_unit(thread_random);
}

bool CatData::RollFight(const CatData& other, double factor) const {
    if (IsKitten() || other.IsKitten()) return false;
    double x = factor;
    // Against the hated cat a strongly negative factor is lifted to -0.25, so a calming factor of
    // -1 has less effect there.
    if (personality.hater_id == other.id) x = std::max(factor, -0.25);
    const double aggression = GetAggression(other);
    return (aggression + x) * 0.15 > random_unit(thread_random);
}

namespace {

// One slot holds one cat. Repeat meetings close a tenth of the gap to 1 (0.25, 0.325, 0.3925), and
// meetings with others fade it by a tenth. From 0.25 it takes sixteen such meetings to fall below
// 0.05, and the next cat met then takes the slot.
void remember(int64_t& who, double& strength, int64_t other) {
    if (who == -1 || strength <= 0.05) {
        who = other;
        strength = 0.25;
    } else if (who == other) {
        strength = 1 - (1 - strength) * 0.9;
    } else {
        strength *= 0.9;
    }
}

}  // namespace

void CatData::UpdateLover(const CatData& other) { remember(personality.lover_id, personality.lover_strength, other.id); }
void CatData::UpdateHater(const CatData& other) { remember(personality.hater_id, personality.hater_strength, other.id); }

// Unlike remember, this replaces an existing hater at once, however strong, and starts at 0.5; a
// repeat closes a quarter of the gap, giving 0.625.
void CatData::BecomeJealous(const CatData& other) {
    if (personality.hater_id == other.id) {
        personality.hater_strength = 1 - (1 - personality.hater_strength) * 0.75;
    } else {
        personality.hater_id = other.id;
        personality.hater_strength = 0.5;
    }
}

}  // namespace brennic::cats
