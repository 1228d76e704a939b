// Items as the cats see them: kind, stats, art frame, and whether an item may come off.
#include "game/rules/items/EquipmentRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/items/Inventory.h"
#include "util/text/ExpressionEvaluator.h"
#include "util/text/Strings.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::items {
namespace {

// Item formulas, compiled once per text. Per thread, like the rules' random streams: two
// directors stepping on two threads each evaluate with their own variables.
struct ItemFormulas {
    // The compiled formulas hold the addresses of these three numbers, so they are set just before
    // an evaluation and the struct must stay where it is while a formula lives.
    double x = 0;
    double durability = 0;
    double aux = 0;
    struct Free {
        void operator()(ExpressionNode* node) const { expression_free(node); }
    };
    // A text that does not compile is kept as null and tried again on its next use.
    std::map<std::string, std::unique_ptr<ExpressionNode, Free>, std::less<>> compiled;

    const ExpressionNode* get(const std::string& text) {
        auto it = compiled.find(text);
        if (it != compiled.end() && it->second) return it->second.get();
        const ExpressionBinding bindings[] = {
            {"X", &x, EXPR_VARIABLE, nullptr},
            {"durability", &durability, EXPR_VARIABLE, nullptr},
            {"aux", &aux, EXPR_VARIABLE, nullptr},
            {"max", expression_function_address(&expr_max), EXPR_FUNCTION0 + 2, nullptr},
            {"min", expression_function_address(&expr_min), EXPR_FUNCTION0 + 2, nullptr},
            {"clamp", expression_function_address(&expr_clamp), EXPR_FUNCTION0 + 3, nullptr},
        };
        // The 6 is the length of the bindings above and must change with it, or a name is left out
        // or the array is read past its end.
        ExpressionNode* node = expression_compile(text.c_str(), bindings, 6, nullptr);
        compiled[text].reset(node);
        return node;
    }
};
thread_local ItemFormulas t_formulas;

// Casting an out-of-range or non-finite double to an int is undefined, so both are dealt with
// first: -2.5 gives -3, 3e9 gives 2147483647, and NaN or infinity gives 0.
int32_t floor_to_int(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int32_t>(std::clamp(std::floor(value), double{INT32_MIN}, double{INT32_MAX}));
}

// The definition an item's stats and shields come from.
const RukObject& stats_source(const Equipment& item) {
    const RukObject& definition = item_definition(item.name);
    if (definition.child("str_aux_is_copy_item_passive").get_bool_or(false)) return item_definition(item.str_aux);
    return definition;
}

bool definition_flag(const Equipment& item, std::string_view key) {
    return item_definition(item.name).child(key).get_bool_or(false);
}

bool wearer_has(const CatData* wearer, std::string_view effect) { return wearer && wearer->HasEffect(effect, false); }

}  // namespace

// The position in the list is the returned kind, so the order must match kHead to kModifier:
// "neck" gives 2, an unknown word gives kOtherKind.
int32_t str_to_equipment_kind(std::string_view kind) {
    static constexpr std::array<std::string_view, 6> kNames = {"head", "face", "neck", "weapon", "trinket", "modifier"};
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == kind) return static_cast<int32_t>(i);
    return Equipment::kOtherKind;
}

// A definition's value may be a number, a percent text or a formula; other types count as 0. With
// durability 5, "min(durability, 3)" gives 3, and the number 2.7 is floored to 2.
int32_t eval_item_int(const RukObject& value, int32_t durability, int32_t aux) {
    switch (value.type) {
    case RukObject::Type::Number:
        return floor_to_int(value.number_value);
    case RukObject::Type::String: {
        const std::string& text = value.string_value;
        if (value.is_percent()) return floor_to_int(value.get_percent_or(0));
        const ExpressionNode* node = t_formulas.get(text);
        if (!node) return 0;
        // Compiled formulas are shared by the items on this thread, so the variables still hold
        // the last item's values until they are set here.
        t_formulas.x = 0;
        t_formulas.durability = durability;
        t_formulas.aux = aux;
        return floor_to_int(expression_evaluate(node));
    }
    default:
        return 0;
    }
}

// A copy item's formulas come from the other definition but are fed this item's own durability and
// aux. An item without a definition gives all zeros.
CatStats ItemStats(const Equipment& item) {
    CatStats stats = CatStats::all(0);
    const RukObject& source = stats_source(item);
    if (!source.exists()) return stats;
    for (int i = 0; i < CatStats::kCount; ++i)
        stats[i] = eval_item_int(source.child(CatStats::kKeys[static_cast<size_t>(i)]), item.durability, item.aux);

    const RukObject& modifier = source.child("passives").child("RandomSeededStatModifier");
    if (modifier.exists()) {
        // The seed is the str_aux's leading decimal digits: the same item text always puts its
        // bonuses on the same stats. A str_aux without leading digits (empty, or a name), or with
        // more digits than 64 bits hold, seeds 0, as "0" does: still the same stats every time,
        // never a value left over from another item.
        uint64_t seed = 0;
        std::from_chars(item.str_aux.data(), item.str_aux.data() + item.str_aux.size(), seed);
        // A generator of its own, seeded from the item, leaves thread_random untouched, so asking
        // for stats does not change later rolls.
        Random seeded{0, 0, 0, 0};
        random_seed(seeded, seed);
        std::array<int, CatStats::kCount> slots = {0, 1, 2, 3, 4, 5, 6};
        // Shuffles the stat indexes. Another loop direction or number of draws would move the
        // bonuses of items already in saves, since only the seed text is kept.
        for (int i = CatStats::kCount - 1; i >= 1; --i) {
            const int j = static_cast<int>(random_unit(seeded) * (i + 1));
            if (j != i) std::swap(slots[static_cast<size_t>(i)], slots[static_cast<size_t>(j)]);
        }
        int k = 0;
        // Bonuses take the shuffled indexes in turn, each a different stat: if the shuffle starts
        // 4, 0, the first goes to stat 4 and the second to stat 0. Extra bonuses are dropped.
        for (const RukObject& bonus : modifier) {
            if (k == CatStats::kCount) break;
            hold_add(stats[slots[static_cast<size_t>(k++)]], bonus.get_int_or(0));
        }
    }
    return stats;
}

int32_t ItemShield(const Equipment& item) {
    return eval_item_int(stats_source(item).child("shield"), item.durability, item.aux);
}

int32_t ItemDivineShield(const Equipment& item) {
    return eval_item_int(stats_source(item).child("divine_shield"), item.durability, item.aux);
}

std::string ItemIconClip(std::string_view item_name) {
    static constexpr std::pair<std::string_view, std::string_view> kClips[] = {
        {"head", "HeadItemIcon"}, {"face", "FaceItemIcon"}, {"neck", "NeckItemIcon"},
        {"weapon", "WeaponIcon"}, {"trinket", "TrinketIcon"}, {"modifier", "ShopItemIcon"},
    };
    const std::string kind = item_definition(item_name).child("kind").get_string_or("none");
    for (const auto& [k, clip] : kClips)
        if (k == kind) return std::string(clip);
    return "None";
}

// Definitions count frames from 1 and the result counts from 0: frame 5 gives 4. Without a numeric
// frame the result is -1. The subtraction runs in 64 bits so that the lowest int cannot overflow.
int32_t ItemIconFrameByName(std::string_view item_name) {
    const RukObject& frame = item_definition(item_name).child("frame");
    return frame.type == RukObject::Type::Number ? held(int64_t{frame.int_value} - 1) : -1;
}

int32_t ItemArtFrame(const Equipment& item) {
    const bool copies = item_definition(item.name).child("str_aux_is_copy_item_icon").get_bool_or(false);
    return ItemIconFrameByName(copies ? item.str_aux : item.name);
}

// --- The item record's behaviour -----------------------------------------------------------------

int32_t Equipment::GetKind() const { return str_to_equipment_kind(item_definition(name).child("kind").get_string_or("none")); }

bool Equipment::IsWeightless() const { return id == -1 || definition_flag(*this, "weightless"); }

bool Equipment::IsIndestructible() const { return definition_flag(*this, "indestructible"); }

bool Equipment::ShouldBeDestroyed() const {
    return (flags & kBroken) || (durability == 0 && !definition_flag(*this, "dont_destroy_on_0"));
}

bool Equipment::IsQuestItem() const { return definition_flag(*this, "quest_item"); }

bool Equipment::IsLegacyQuest() const { return IsQuestItem() && definition_flag(*this, "legacy_quest"); }

int32_t Equipment::GetQuestCategory() const {
    if (!IsQuestItem()) return 0;
    return GetRarity() == "sidequest" ? 1 : 2;
}

std::string Equipment::GetRarity() const { return item_definition(name).child("rarity").get_string_or("none"); }

// The position is the rank, so inserting a name shifts those after it: "consumable_rare" gives 5
// and "rare" 6. An unknown rarity ranks 0, like "none".
int32_t Equipment::GetRarityRank() const {
    static constexpr std::string_view kRanks[] = {
        "none", "consumable_common", "common", "consumable_uncommon", "uncommon", "consumable_rare", "rare",
        "consumable_very_rare", "very_rare", "sidequest", "consumable_legendary", "legendary",
    };
    const std::string rarity = GetRarity();
    for (size_t i = 0; i < std::size(kRanks); ++i)
        if (kRanks[i] == rarity) return static_cast<int32_t>(i);
    return 0;
}

// Reads the same key as ApplyStoreConversion and the words must stay in step, but asks only the
// definition, not whether a running house can take the result.
std::string Equipment::GetStoreDestination() const {
    const std::string how = item_definition(name).child("on_store").get_string_or("");
    if (how == "become_aux_coins") return "coins";
    if (how == "become_furniture" || how == "become_rare_furniture") return "furniture";
    return "storage";
}

bool Equipment::DegradesAfterAdventure() const {
    const RukObject& def = item_definition(name);
    if (def.child("kind").get_string_or("none") == "modifier" || (flags & kNoWear)) return false;
    const RukObject& says = def.child("degrade_after_adventure");
    // A definition that speaks for itself wins over the quest, sticky and curse tests below,
    // though not over the modifier and kNoWear tests above; a null value counts as silence.
    if (says.exists() && says.type != RukObject::Type::Null) return says.get_bool();
    // Sticky as it is without a wearer: no wearer's effect can lift it at home.
    const bool sticky = definition_flag(*this, "sticky") || definition_flag(*this, "cursed") || (flags & (kSticky | kCursedMark));
    return !(IsLegacyQuest() || sticky || IsCursed());
}

void Equipment::OnStore(bool sure_wear) {
    const RukObject& def = item_definition(name);
    if (const RukObject& v = def.child("reset_aux_on_store"); v.type == RukObject::Type::Number) aux = v.get_int();
    if (const RukObject& v = def.child("reset_str_aux_on_store");
        v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool)
        str_aux = v.get_string_or("");
    if (const RukObject& v = def.child("reset_durability_on_store"); v.type == RukObject::Type::Number)
        durability = v.get_int();
    if (DegradesAfterAdventure()) {
        // Over repeated homecomings a state of 0 goes to 1, then 3, then 5 on an even chance or a
        // sure wear; 2 joins at 3, and 4 goes to 5 without a draw. 5 stays as it is.
        switch (storage_state) {
        case 0:
            storage_state = 1;
            break;
        case 1:
        case 2:
            storage_state = 3;
            break;
        case 3:
            // Drawn only when it matters, so that a sure wear leaves the rules stream alone.
            if (sure_wear || random_unit(thread_random) < 0.5) storage_state = 5;
            break;
        case 4:
            storage_state = 5;
            break;
        default:
            break;
        }
    }
    // Cleared last, since DegradesAfterAdventure above reads kNoWear: cleared sooner, a protected
    // item would wear.
    flags &= ~(kNoWear | kKept);
}

// False means the game took the gold or furniture and the caller no longer has an item to store. A
// null game, or one that declines, keeps the item; aux is the amount of gold.
bool Equipment::ApplyStoreConversion() {
    const std::string how = item_definition(name).child("on_store").get_string_or("");
    CatGame* game = current_cat_game();
    if (how == "become_aux_coins") return !(game && game->give_house_gold(aux));
    if (how == "become_furniture" || how == "become_rare_furniture")
        return !(game && game->give_house_furniture(how == "become_rare_furniture"));
    return true;
}

void Equipment::Generate() {
    const RukObject& def = item_definition(name);
    const RukObject& uses = def.child("durability");
    if (uses.is_container() && uses.children.size() == 2) {
        const int64_t low = uses.children[0].get_int_or(-1), high = uses.children[1].get_int_or(-1);
        const double u = random_unit(thread_random);
        // The added 1 makes the top reachable: for a range of 2 to 4, u = 0.5 gives 2 + 1 = 3 and
        // u = 0.9 gives 2 + 2 = 4.
        durability = static_cast<int32_t>(low + static_cast<int64_t>(u * double(high + 1 - low)));
    } else {
        durability = uses.get_int_or(-1);
    }
    aux = def.child("aux").get_int_or(0);
    str_aux = def.child("str_aux").get_string_or("");
    const RukObject& initialise = def.child("str_aux_initialize");
    // Without this key the fixed str_aux from the definition stands.
    if (!initialise.exists()) return;
    const std::string how = initialise.get_string_or("");
    if (how == "random_seed") {
        // Written as decimal digits, which ItemStats reads back as its shuffle seed.
        str_aux = std::to_string(random_next(thread_random));
    } else if (how == "random_stat") {
        static constexpr const char* kStats[] = {"str", "dex", "con", "int", "cha", "spd", "lck"};
        str_aux = kStats[random_index(7, thread_random)];
    } else if (CatGame* game = current_cat_game()) {
        // The skill, disorder and trinket draws need the campaign's pools and its fate state.
        if (std::optional<std::string> drawn = game->draw_item_text(how)) str_aux = std::move(*drawn);
    }
}

int32_t Equipment::GetMaxDurability() const {
    const RukObject& def = item_definition(name);
    const RukObject& max = def.child("max_durability");
    if (max.exists() && max.type != RukObject::Type::Null) return max.get_int();
    const RukObject& uses = def.child("durability");
    int32_t base = -1;
    if (uses.type == RukObject::Type::Array && uses.children.size() == 2) {
        const RukObject& top = uses.children[1];
        base = held(int64_t{top.type == RukObject::Type::Number ? top.get_int() : -1} + 1);
    } else if (uses.type == RukObject::Type::Number) {
        base = uses.get_int();
    }
    const bool extended = (flags & kExtended) != 0;
    // A base of 2 to 9 is raised to 9 and a larger one stays: a range of 3 to 5 has base 6 and
    // holds 9, a range of 3 to 12 holds 13. A single use stays 1 until extended.
    if (base > 9) return base;
    if (base >= 2) return 9;
    if (base == 1) return extended ? 9 : 1;
    return extended ? 9 : base;
}

void Equipment::AddDurability(int32_t amount, bool allow_extend) {
    if (durability < 0) return;
    int32_t cap = GetMaxDurability();
    // For an item defined with durability 1 and one use left, an amount of 3 with allow_extend
    // makes the cap 9 and the uses 4; that exceeds the plain maximum, so kExtended is set and
    // later calls see a maximum of 9.
    if (cap == 1 && allow_extend) cap = 9;
    // Raised to 0 first, then lowered to the cap: a cap below 0 (a definition without uses) adds nothing.
    int64_t candidate = std::max<int64_t>(int64_t{durability} + amount, 0);
    if (candidate > cap) candidate = cap;
    durability = std::max(durability, static_cast<int32_t>(candidate));
    if (durability > GetMaxDurability()) flags |= kExtended;
    flags &= ~kBroken;
}

bool Equipment::IsCursed() const { return definition_flag(*this, "cursed") || (flags & (kCursedMark | kCursedMark2)); }

bool Equipment::IsSticky(const CatData* wearer) const {
    if (definition_flag(*this, "force_sticky")) return true;
    // Frees a parasite even when its definition also says sticky or cursed, so it has to come
    // before those tests.
    if (definition_flag(*this, "parasite") && wearer_has(wearer, "ParasitesArentCursed")) return false;
    // Lifting the curse frees the item whole: a definition that also says sticky does not keep it on.
    if (IsCursed() && wearer_has(wearer, "CanRemoveCursedItems")) return false;
    return definition_flag(*this, "sticky") || IsCursed();
}

// The exemptions match those of IsSticky and cover fragile items too: a fragile cursed item comes
// off whole from a wearer with CanRemoveCursedItems. Without a wearer neither exemption applies.
bool Equipment::BreaksWhenRemoved(const CatData* wearer) const {
    if (IsQuestItem()) return false;
    if (definition_flag(*this, "parasite") && wearer_has(wearer, "ParasitesArentCursed")) return false;
    if (IsCursed() && wearer_has(wearer, "CanRemoveCursedItems")) return false;
    return definition_flag(*this, "fragile") || IsCursed();
}

}  // namespace brennic::items
