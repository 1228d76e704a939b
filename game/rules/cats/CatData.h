// The persistent record of one cat: name, sex and gender, looks, three stat blocks, injuries,
// carried battle state, abilities and passives, equipment, house personality, flags, progress
// marks, class and life days. A plain value owned by the cat database; copies are full copies.
// The rules that read and change it are the record's operations, spread over the files of this
// folder by subject.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/cats/CatStats.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/rules/cats/EquipmentSlots.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {

// Health 1073741823 in a carried or starting health means full (or, for a character, not set).
inline constexpr int32_t kFullHealth = 0x3fffffff;

struct LingeringEntry {
    // The passive definition that stays on the cat.
    RukObject passive;
    int32_t battles_left = 1;
    bool operator==(const LingeringEntry& o) const;
};

struct CatCarriedState {
    int32_t health = kFullHealth;
    bool dead = false;
    // The cat enters its next battle already dead (battle set-up reads and clears it).
    bool spawn_dead = false;
    bool ran_away = false;
    int32_t fights_to_skip = 0;
    std::vector<LingeringEntry> lingering_entries;
    bool operator==(const CatCarriedState&) const = default;
};

struct CatPassiveSlot {
    std::string name = "None";
    // 1 base, 2 upgraded.
    int32_t level = 1;
    bool operator==(const CatPassiveSlot&) const = default;
};

struct CatAbilitySlots {
    static constexpr int kSpellCount = 4;
    // Passive slot indices.
    static constexpr int kPassive0 = 0, kPassive1 = 1, kDisorder0 = 2, kDisorder1 = 3;

    std::string basic_move;
    std::string basic_attack;
    std::array<std::string, kSpellCount> spells = {"None", "None", "None", "None"};
    std::array<std::string, kSpellCount> birth_spells = {"None", "None", "None", "None"};
    std::array<CatPassiveSlot, 4> passive_slots;
    bool operator==(const CatAbilitySlots&) const = default;
};

struct CatPersonality {
    std::string spare_name = "None";
    int32_t spare_level = 1;
    double libido = 0;
    double sexuality = 0;
    int64_t lover_id = -1;
    double lover_strength = 0;
    int64_t hater_id = -1;
    double hater_strength = 0;
    double aggression = 0;
    double fertility = 1.05;

    void Randomize();
    bool operator==(const CatPersonality&) const = default;
};

// The furniture stat entries of the house, in the house's order; they shift the chances of
// breeding and the quality of strays.
struct FurnitureEffects {
    struct Entry {
        std::string name;
        double value = 0;
    };
    std::vector<Entry> entries;

    // Lets every entry, in order, change value when its name belongs to the effect number.
    void Apply(int effect, double& value) const;
    // Apply on a sum that starts at 0.
    double Sum(int effect) const;
    // An entry of a name already present adds to its value.
    void Add(const std::string& name, double value);
    void Merge(const FurnitureEffects& other);
    // Every number of one furniture kind's data object, in order, by its key; the kind's texts
    // and flags ("name", "desc", "set", "special", "removed", "can_be_rare") and fields that are
    // no numbers (its art's name) give nothing. False when nothing was added (no object, or one
    // without numbers).
    bool AddFromData(const RukObject* data);
    // 0 for a name the record lacks.
    double Get(std::string_view name) const;
};

// The effect numbers the house's night reads.
namespace furniture_effect {
inline constexpr int kBreedSuppression = 16, kComfort = 27, kAutoFeed = 28, kInjuryCure = 29, kDisorderCure = 30,
                     kNewDisorder = 31, kAgeingThreshold = 32, kAgeingSpeed = 33, kMutation = 34, kFightReward = 35,
                     kFightRisk = 36;
}  // namespace furniture_effect

// Bits of CatData::flags.
namespace cat_flags {
inline constexpr uint64_t kKept = 1ull << 0;
inline constexpr uint64_t kRetired = 1ull << 1;
inline constexpr uint64_t kStarving = 1ull << 2;
inline constexpr uint64_t kGone = 1ull << 4;
inline constexpr uint64_t kDied = 1ull << 5;
inline constexpr uint64_t kDiedOfOldAge = 1ull << 10;
inline constexpr uint64_t kCorpseDestroyed = 1ull << 18;
inline constexpr uint64_t kSetOut = 1ull << 19;
inline constexpr uint64_t kNoBreeding = 1ull << 21;
}  // namespace cat_flags

struct InjuryCount {
    std::string name;
    int32_t count = 0;
};

class CatData {
public:
    int64_t seed = 0;
    std::vector<uint8_t> stars;
    std::u16string name;
    std::string name_icon;
    // 0 male, 1 female, 2 neither.
    int32_t sex = 0;
    // 0 male, 1 female, 2 neutral: the icon, the pronouns, attraction.
    int32_t gender = 0;
    CatVisuals visuals;
    CatStats base_stats;
    CatStats permanent_stats = CatStats::all(0);
    CatStats injury_stats = CatStats::all(0);
    std::array<int32_t, 16> injury_counts{};
    std::string last_injury = "none";
    CatCarriedState carried_state;
    CatAbilitySlots abilities;
    EquipmentSlots equipment;
    CatPersonality personality;
    uint64_t flags = 0;
    uint64_t adventure_marks = 0;
    int8_t best_act = 0;
    int8_t best_chapter = 0;
    int8_t best_difficulty = 0;
    std::string class_name = "Colorless";
    int32_t level = 0;
    int32_t old_age_stage = 0;
    int64_t birth_day = 0;
    int64_t departure_day = -1;
    int64_t id = -1;
    double inbreeding = 0;

    bool operator==(const CatData&) const = default;

    void ResetCarriedBattleState() { carried_state = CatCarriedState{}; }
    std::u16string GetGenderIcon() const;

    // Random cats.
    void Randomize(int32_t gender, bool use_name_history);
    void RandomizeWithParts(const RukObject& graphics);
    void LoadFromRuk(const RukObject& data);

    // Class set-up.
    void set_class(const std::string& name, bool with_kit);
    // Gives the cat a template's "base_stats" (the stats it names; the others stay), "abilities"
    // ("attack" and "spell0" to "spell3", each only when named) and "disorder0"/"disorder1".
    void ApplyTemplate(const RukObject& entry);
    // Shows a class on the cat without choosing it (the collar chooser's preview): the class
    // name, its first basic attack, its placeholder ability and passive and its palette. The
    // record is meant to be restored from a copy before the class is given for good.
    void PreviewClass(const std::string& name);

    // Breeding: fills this (new) record as the kitten of two parents.
    void breed(const CatData& parent1, const CatData& parent2, double inbreeding_coefficient,
               const FurnitureEffects* effects);
    // Strays shaped by the house's furniture.
    void ShapeStray(const FurnitureEffects* effects);
    // A special stray's looks, gender, name and breeding of "data/special_strays.ruk".
    void ApplySpecialStray(const RukObject& stray);

    // Level-up.
    bool CanLevelUp() const;
    std::vector<std::string> GetLevelUpClasses() const;
    void LevelUpAtRandom();

    // Injuries and scars.
    const RukObject& Injure(const std::string& name);
    const RukObject& InjureRandomly() { return Injure(""); }
    void AddInjury(const std::string& name);
    void RemoveInjury(const std::string& name);
    std::vector<InjuryCount> ListInjuries() const;
    int32_t GetInjuryCount(const std::string& name) const;
    int32_t GetTotalInjuryCount() const;
    const RukObject& RollInjury();
    void ClearInjuries();

    // The shown name.
    std::u16string GetDisplayName(equipment_bonus& multipliers, bool with_icon) const;
    std::u16string GetDisplayName(bool with_icon = true) const {
        equipment_bonus unset;
        return GetDisplayName(unset, with_icon);
    }

    // Age, size and life marks.
    bool IsKitten() const;
    int32_t GetAgeInDays() const;
    double GetSizeScale(bool skip_modifiers) const;
    double GetSizeScaleModifiers() const;
    void Starve();
    void MarkDead();
    void EndAdventure();
    void GiveBonusItems();
    std::vector<int32_t> GetPartFrames(CatPartID part) const;

    // Attraction, aggression and relationship memory.
    double GetAttraction(const CatData& other) const;
    double GetAggression(const CatData& other) const;
    // The same with what the costly part would find already known (a night weighs every pair of a
    // room): the cats' effective charisma and whether they count as kittens.
    struct CatFacts {
        int32_t cha = 0;
        bool kitten = false;
    };
    double GetAttraction(const CatData& other, const CatFacts& theirs) const;
    double GetAggression(const CatData& other, const CatFacts& mine, const CatFacts& theirs) const;
    bool RollAttraction(const CatData& other, double factor) const;
    bool RollFight(const CatData& other, double factor) const;
    void UpdateLover(const CatData& other);
    void UpdateHater(const CatData& other);
    void BecomeJealous(const CatData& other);

    // --- Effect sources, effective stats, health, equipment, learning and mutation: defined
    // with those rules. Declared here because the rules above use them.
    equipment_bonus GetEquipmentBonus() const;
    std::vector<const RukObject*> collect_effect_entries(std::string_view name) const;
    bool HasEffect(std::string_view name, bool passives_only) const;
    std::vector<const RukObject*> GetMutations() const;
    CatStats GetStats(equipment_bonus m = {}, bool apply_stat_passives = true, bool ignore_kitten = false) const;
    int32_t AdjustHealthForConstitution(int32_t old_con);
    bool AddAbility(const std::string& name, bool allow_duplicate);
    bool AddPassive(const std::string& name, int slot, int level);
    bool AddDisorder(const std::string& name, bool allow_duplicate, bool replace_random);
    bool LearnRandomAbility(const RukObject& pool);
    bool LearnRandomPassive(const RukObject& pool);
    bool LearnRandomDisorder(const RukObject& pool);
    bool UpgradeAbility(int spell_slot);
    bool UpgradePassive(int passive_slot);
    void EquipInnateItems();
    bool MutateRandomPiece(bool symmetric, const std::string& tag_filter,
                           const std::function<bool(CatPartID)>& accept);

    // Effect sources (the rest of them).
    bool HasItemEquipped(std::string_view name) const;
    // Keys of the fourteen body entries and the texture, sorted by value, each once.
    std::vector<MutationKey> GetMutationKeys() const;
    // For the status display: in part order, a second side only when it differs from the first.
    std::vector<MutationKey> GetVisibleMutationKeys() const;
    std::vector<const RukObject*> GetPartMutations(CatPartID part) const;

    // Effective stats.
    CatStats ComputeStatBonuses(equipment_bonus m, bool ignore_kitten) const;
    // (lck - 5) x 0.1.
    double GetLuckBonus() const;
    // Whether any bit of the mask (widened with its sign) is set in flags.
    bool HasFlag(int32_t mask) const;

    // Health and shields.
    int32_t GetExtraMaxHealth(equipment_bonus m = {}) const;
    int32_t GetMaxHealth(equipment_bonus m = {}) const;
    int32_t GetShield() const;
    int32_t GetDivineShield() const;
    // Changes the carried health (kept from 1 to the maximum; 0 for a dead cat) and returns the
    // change made.
    int32_t AddHealth(int32_t delta);
    void ClampHealth();
    int32_t AddPermanentConstitution(int32_t delta);
    int32_t AddPermanentStats(const CatStats& delta);

    // Equipment slots, locks and equipping. Kinds are 0 head, 1 face, 2 neck, 3 weapon,
    // 4 trinket; locations are Inventory::Loc.
    bool IsItemSlotLocked(int kind) const;
    bool IsItemSlotOpen(int kind) const;
    bool IsItemSlotOpen(std::string_view kind_name) const;
    // The 0-based art frame a lock shows in the slot, or -1.
    int32_t GetItemSlotLockFrame(std::string_view kind_name) const;
    int32_t GetHeadItemFrame() const;
    int32_t GetFaceItemFrame() const;
    int32_t GetNeckItemFrame() const;
    int32_t GetWeaponItemFrame() const;
    int32_t GetTrinketItemFrame() const;
    // The displaced item (empty when the slot was empty or its item broke), or the item itself
    // when it was refused.
    Equipment EquipItem(const Equipment& item, bool force);
    bool EquipFromInventory(const Equipment& item, int location, bool force);
    bool UnequipSlot(int kind, int location, bool force, bool allow_quest_items);
    bool UnequipItem(const Equipment& item, int location, bool force);
    bool TryEquipToEmptySlot(const Equipment& item, int location);

    // Learning.
    void SetPassiveSlot(const std::string& name, int slot, int level);
    void SetCollarClass(const std::string& class_name);

    // Basic attack and move overrides.
    std::string GetBasicAttack() const;
    std::string GetMove() const;
    int64_t GetBasicAttackItemId() const;
    int64_t GetMoveItemId() const;

    // Mutation.
    bool MutatePiece(CatPartID part, const std::string& tag_filter);
    void SetPart(MutationKey key);
    bool HasPart(MutationKey key) const;
};

// The palette a class gives a cat's looks: its "graphics" "palette" number, -69 for a list (a
// palette per part, picked by the cat's seed), -1 without one.
int32_t class_palette_override(const RukObject& class_definition);

// A passive definition's key by the level rule: D[level][key] when not null, else D[key].
const RukObject& passive_level_value(const RukObject& definition, int level, std::string_view key);

// Pool pickers: at most one name, drawn uniformly among the pool's candidates (one draw, none
// when there is no candidate).
std::vector<std::string> pick_unknown_ability(const std::vector<std::string>& pool, const CatData& cat, Random& r);
std::vector<std::string> pick_new_passive(const std::vector<std::string>& pool, const CatData& cat, Random& r);
std::vector<std::string> pick_new_disorder(const std::vector<std::string>& pool, const CatData& cat, Random& r);

// The text placeholders of a cat ("{catname}", "{he}", ...) with a key suffix, or of no cat.
void set_cat_text_replacements(const CatData& cat, const std::string& suffix);
void set_unknown_cat_text_replacements();

// A cat of a team file (the developer team, "data/team.ruk"): the entry's key is its name, with
// its "sex", "class" (and the class's kit), "move", "attack", "spells", worn "items" and
// "disorders" (at most two names, in slot order); its looks and voice are drawn by a generator
// seeded by its name, not by the rules stream, and the entry's "graphics" (as a data-made cat's)
// may fix any of them. "base_stats" and an "abilities" kit in the form of the tutorial's templates
// (CatData::ApplyTemplate) are taken last.
CatData cat_from_team_entry(const RukObject& entry, int64_t id);

}  // namespace brennic::cats
