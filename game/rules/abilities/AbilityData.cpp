// Construction, the definition keys and the formula evaluators of an ability.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "game/rules/abilities/AbilityKinds.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/VirtualCharacter.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/text/ExpressionEvaluator.h"
#include "util/diagnostics/Logger.h"
#include "util/text/Strings.h"

namespace brennic::abilities {

namespace {

// Ability formulas, compiled once per text and kept per thread (two directors on two threads
// each evaluate with their own variables).
struct AbilityFormulas {
    // Compiled formulas keep the addresses of these fields. The values must be filled in before
    // each evaluation, and the object must not move while its formulas are in use.
    FormulaVariables v;
    struct Free {
        void operator()(ExpressionNode* node) const { expression_free(node); }
    };
    std::map<std::string, std::unique_ptr<ExpressionNode, Free>, std::less<>> compiled;

    // Returns the kept tree for a text, or compiles it with the variables and the three functions
    // bound. On failure it returns null. The error output is left untouched when the text was
    // already compiled, so callers set it to 0 first.
    const ExpressionNode* get(const std::string& text, int* error) {
        auto it = compiled.find(text);
        if (it != compiled.end()) return it->second.get();
        std::vector<ExpressionBinding> b;
        for (const auto& [key, slot] : FormulaVariables::names()) b.push_back({key, &(v.*slot), EXPR_VARIABLE, nullptr});
        b.push_back({"max", expression_function_address(&expr_max), EXPR_FUNCTION0 + 2, nullptr});
        b.push_back({"min", expression_function_address(&expr_min), EXPR_FUNCTION0 + 2, nullptr});
        b.push_back({"clamp", expression_function_address(&expr_clamp), EXPR_FUNCTION0 + 3, nullptr});
        ExpressionNode* node = expression_compile(text.c_str(), b.data(), static_cast<int>(b.size()), error);
        // A text that fails is not kept: the next use reports it again.
        if (node) compiled[text].reset(node);
        return node;
    }
};
thread_local AbilityFormulas t_formulas;

// Rounds down, not towards zero: 2.9 gives 2 and -0.5 gives -1. Infinity, NaN and values outside
// the int range give INT32_MIN, because converting them directly would be undefined.
int32_t floor_to_int(double value) {
    if (!std::isfinite(value) || value < double{INT32_MIN} || value >= double{INT32_MAX} + 1.0) return INT32_MIN;
    return static_cast<int32_t>(std::floor(value));
}

std::string scalar_text(const RukObject& o, const std::string& fallback) {
    return is_text(o) ? o.string_value : fallback;
}

// A list or an object adds one element for each child; anything else is read as a single word. A
// missing key counts as the word none.
ElementList read_elements(const RukObject& o) {
    ElementList set;
    if (o.type == RukObject::Type::Array || o.type == RukObject::Type::Object) {
        for (const RukObject& e : o.children) set.add(str_to_element(scalar_text(e, "none")));
    } else {
        set.add(str_to_element(scalar_text(o, "none")));
    }
    return set;
}

// A word nobody knows is a modder's typo: content loading leaves such a definition out, and a
// definition that reaches an ability anyway (made in code, or by a test) loses only the word.
template <size_t N>
uint64_t read_flags(const RukObject& list, const std::string_view (&words)[N], const char* what,
                    const std::string& ability_name) {
    // A word's place in the table is its bit: the third word, at index 2, sets the value 4. The
    // order of the table must therefore match the flag constants, and it can hold at most 64
    // words.
    uint64_t bits = 0;
    auto one = [&](const RukObject& e) {
        if (!is_text(e) || e.string_value == "none") return;
        for (size_t i = 0; i < N; ++i)
            if (words[i] == e.string_value) {
                bits |= uint64_t{1} << i;
                return;
            }
        Logger::warning("ability " + ability_name + ": " + what + e.string_value + " (ignored)", "abilities");
    };
    // A single word may be written without a list. A missing key leaves the bits at 0.
    if (list.is_container())
        for (const RukObject& e : list.children) one(e);
    else if (list.exists())
        one(list);
    return bits;
}

// The keys whose values are formulas evaluated loudly (a text that does not compile would be
// reported each time it is read); quiet ones (status stacks and chances) fall back silently.
constexpr std::string_view kCostFormulaKeys[] = {
    "move_points", "act_points", "health", "mana", "charge", "prime", "coins", "durability", "item_aux",
    "require_default_size", "uses_per_fight", "once_per_fight", "main_turn_only", "X_cant_be_zero",
    "manacost_cant_be_zero", "damage_cant_be_zero", "requires_destructible_weapon", "requires_weapon",
    "requires_empty_trinket", "requires_consumed_trinket", "must_be_offmap", "must_be_first_action",
    "must_be_first_nonmove_action", "can_cast_while_dead", "can_pay_over_multiple_turns", "can_be_refreshed",
    "can_self_refresh", "allow_offmap_casts", "counts_for_storm", "must_be_consuming", "must_not_be_consuming",
    "must_not_be_a_summon", "requires_hp_threshold", "requires_exact_character_aux",
    "requires_attack_damage_threshold", "enabled_formula", "minimum_str", "minimum_dex", "minimum_con",
    "minimum_int", "minimum_cha", "minimum_spd", "minimum_lck", "cant_cast", "cantrip", "infcantrip",
    "requires_reload"};
// Only keys named in these lists have their formulas checked by ability_definition_problems. A key
// read elsewhere but not added here would first show its mistake in battle.
constexpr std::string_view kTargetFormulaKeys[] = {
    "low_health_character_threshold", "min_range", "max_range", "min_aoe", "max_aoe", "splash_damage_aoe_begin",
    "aoe_chance", "min_targets", "max_targets", "multihit_min", "multihit_max", "multihit", "N"};
constexpr std::string_view kDamageFormulaKeys[] = {"damage", "heal", "raw_damage", "raw_heal", "knockback",
                                                   "ai_weight_scale", "ai_base_score", "bonus_damage_based_on_range"};

// Everything before the sign must be a plain number: "50%" passes, "X%" does not. This has to
// agree with the test in deval, so that the check compiles the same texts as the evaluation.
bool is_percent_text(const std::string& text) {
    if (text.empty() || text.back() != '%') return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() - 1;
}

}  // namespace

namespace {

// The children of an object that lookups by these names find (the last of a name given twice),
// found in one walk: a definition holds a few of the many blocks and keys asked about, and a
// lookup that misses costs as much as one that hits.
template <size_t N>
std::array<const RukObject*, N> last_children_named(const RukObject& node, const std::string_view (&names)[N]) {
    // Starts as all null, so a name that is not found stays null at its index.
    std::array<const RukObject*, N> found{};
    if (node.type != RukObject::Type::Object) return found;
    for (const RukObject& c : node.children)
        for (size_t i = 0; i < N; ++i)
            if (c.name == names[i]) {
                // A later child of the same name overwrites an earlier one, which gives the last
                // of them.
                found[i] = &c;
                break;
            }
    return found;
}

// Turns a missing block into the shared null node, so the callers can go on asking for children
// without testing each step.
const RukObject& or_null(const RukObject* node) { return node ? *node : RukObject::shared_null; }

}  // namespace

// Lists what is wrong with a definition as pairs of key path and message, and an empty list means
// nothing was found. It needs no owner, because formulas are compiled here but not evaluated.
// Compiled texts stay in this thread's store and are reused when an ability on the same thread
// reads them.
std::vector<std::pair<std::string, std::string>> ability_definition_problems(const RukObject& definition) {
    std::vector<std::pair<std::string, std::string>> problems;
    // The blocks are used by number below, from 0 for the class to 7 for meta, so a new name
    // belongs at the end or the numbers must follow.
    static constexpr std::string_view kBlocks[] = {"class", "target", "cost", "damage_instance", "splash_damage",
                                                   "self_damage", "spawn", "meta"};
    const auto blocks = last_children_named(definition, kBlocks);
    const RukObject& cls = or_null(blocks[0]);
    // A number or a truth value is read as its text, as the battle reads the class, and names no class.
    const bool named = cls.type == RukObject::Type::String || cls.type == RukObject::Type::Number ||
                       cls.type == RukObject::Type::Bool;
    // A definition without a class is not reported; only a class that is named and unknown is.
    if (named && !is_ability_class(cls.string_value))
        problems.emplace_back("class", "no ability class named \"" + cls.string_value + "\"");
    const RukObject& target = or_null(blocks[1]);
    static constexpr std::string_view kWordKeys[] = {"restrictions", "aoe_restrictions", "range_bonuses"};
    const auto word_lists = last_children_named(target, kWordKeys);
    // The first argument picks both the list and its key name. The word none is accepted
    // everywhere, as it is when the battle reads these lists.
    auto words = [&](size_t which, const auto& known, const char* what) {
        const RukObject& list = or_null(word_lists[which]);
        auto one = [&](const RukObject& e) {
            if (!is_text(e) || e.string_value == "none") return;
            if (std::find(std::begin(known), std::end(known), e.string_value) == std::end(known))
                problems.emplace_back("target." + std::string(kWordKeys[which]),
                                      std::string(what) + " \"" + e.string_value + "\"");
        };
        if (list.is_container())
            for (const RukObject& e : list.children) one(e);
        else if (list.exists())
            one(list);
    };
    words(0, kTargetRestrictionWords, "unknown restriction");
    words(1, kAOERestrictionWords, "unknown aoe restriction");
    words(2, kRangeBonusWords, "unknown range bonus");
    // Every definition of the content passes through here at load: the key's name is only
    // spelt out for a formula that fails, and a block the definition lacks is not searched.
    auto formula = [&](const RukObject& value, std::string_view block, std::string_view key) {
        // Numbers, truth values and percentages need no compiling and cannot fail here.
        if (value.type != RukObject::Type::String || is_percent_text(value.string_value)) return;
        int error = 0;
        if (!t_formulas.get(value.string_value, &error))
            problems.emplace_back(std::string(block) + "." + std::string(key),
                                  "the formula \"" + value.string_value + "\" does not compile");
    };
    // A block's formula keys are the ones a lookup by key finds (the last of a key given twice),
    // checked in the order of the key list.
    auto formulas = [&](const RukObject* block, std::string_view block_name, const auto& keys) {
        if (!block || block->type != RukObject::Type::Object || block->children.empty()) return;
        const auto found = last_children_named(*block, keys);
        for (size_t i = 0; i < found.size(); ++i)
            if (found[i]) formula(*found[i], block_name, keys[i]);
    };
    formulas(blocks[2], kBlocks[2], kCostFormulaKeys);
    formulas(blocks[1], kBlocks[1], kTargetFormulaKeys);
    // Blocks 3 to 5 are the three damage records, which share one set of keys.
    for (size_t b = 3; b <= 5; ++b) formulas(blocks[b], kBlocks[b], kDamageFormulaKeys);
    formula(or_null(blocks[6]).child("ai_base_score"), "spawn", "ai_base_score");
    const RukObject& tooltips = or_null(blocks[7]).child("tooltip_values");
    if (tooltips.is_container())
        for (const RukObject& v : tooltips.children) formula(v, "meta", "tooltip_values");
    else
        formula(tooltips, "meta", "tooltip_values");
    return problems;
}

// --- Formulas -----------------------------------------------------------------------------------

double Ability::deval(const RukObject& value, double fallback, bool quiet) const {
    // Evaluates one value of a definition to a double. Without a real owner the virtual owner does
    // the work, given the level, item values and X held here; with neither, the fallback is
    // returned even for a plain number.
    if (!owner)
        return virtual_owner ? virtual_owner->deval(value, fallback, level, item_durability, item_aux, x_value, true)
                             : fallback;
    switch (value.type) {
        case RukObject::Type::Null: return fallback;
        case RukObject::Type::Number: return value.number_value;
        case RukObject::Type::Bool: return value.bool_value ? 1.0 : 0.0;
        case RukObject::Type::String: break;
        default: return fallback;
    }
    const std::string& text = value.string_value;
    // A percentage is a plain factor: "50%" gives 0.5. A text such as "X%" is not a number before
    // its sign, so it goes on to the formula compiler.
    if (!text.empty() && text.back() == '%') {
        char* end = nullptr;
        const double n = std::strtod(text.c_str(), &end);
        if (end == text.c_str() + text.size() - 1) return n * 0.01;
    }
    int error = 0;
    const ExpressionNode* node = t_formulas.get(text, &error);
    if (!node) {
        // Content loading leaves out definitions whose formulas do not compile; one that gets
        // here anyway takes the key's default rather than ending the game.
        if (!quiet) Logger::warning("ability " + name + ": Error evaluating expression \"" + text + "\"", "abilities");
        return fallback;
    }
    // The variables are shared by all abilities on the thread, so they are filled again for each
    // evaluation. The ability's own values come after the owner's, so that a leftover from another
    // ability is not read.
    fill_formula_variables(owner, t_formulas.v);
    t_formulas.v.level = level;
    t_formulas.v.X = x_value;
    t_formulas.v.durability = item_durability;
    t_formulas.v.item_aux = item_aux;
    return expression_evaluate(node);
}

// The result is rounded down, so "150%" gives 1 and "50%" gives 0. A missing key, or an ability
// with neither a real nor a virtual owner, returns the fallback as it is.
int32_t Ability::eval(const RukObject& value, int32_t fallback, bool quiet) const {
    if ((!owner && !virtual_owner) || !value.exists()) return fallback;
    return floor_to_int(deval(value, fallback, quiet));
}

// A formula counts as true from 1 upwards: 0.5 is rounded down to 0 and gives false. A literal
// truth value is taken directly and needs no owner.
bool Ability::eval_bool(const RukObject& value, bool fallback) const {
    if (!value.exists()) return fallback;
    if (value.type == RukObject::Type::Bool) return value.bool_value;
    return eval(value, fallback ? 1 : 0) > 0;
}

// The function holds a bare this, so it must not be kept longer than the ability. The same holds
// for the double version below.
std::function<int(const RukObject&, int, bool)> Ability::eval_lambda() const {
    return [this](const RukObject& v, int d, bool q) { return eval(v, d, q); };
}

std::function<double(const RukObject&, double, bool)> Ability::deval_lambda() const {
    return [this](const RukObject& v, double d, bool q) { return deval(v, d, q); };
}

void Ability::DecodeDamageInstance(DamageInstance& out, const RukObject& value) const {
    // One reader for every damage object: the ability only supplies its source and its formulas.
    DamageInstance d;
    d.Decode(value, owner ? owner->grid_object : nullptr, eval_lambda(), deval_lambda());
    // The whole record is replaced, so nothing from an earlier refresh remains in it.
    out = d;
}

// An ability without a definition gets the shared null node, so chains such as
// def("meta").child("is_move") work and end in their fallbacks. The definition is held by pointer
// and has to outlive the ability.
const RukObject& Ability::def(std::string_view key) const {
    return data ? data->child(key) : RukObject::shared_null;
}

// --- Construction -------------------------------------------------------------------------------

Ability::Ability(Character* ability_owner, std::string definition_name) : owner(ability_owner), name(std::move(definition_name)) {
    // This constructor reads no definition and does not call refresh_data, so the fields keep
    // their initial values except for those set here.
    build_common(ability_owner);
    // Nothing defines a price for it: whoever made it decides when it is cast.
    cost_info.act_points = 0;
    charge_counter = cost_info.charge;
}

void Ability::build_common(Character* ability_owner) {
    owner = ability_owner;
    // The grid is taken once, and only from an owner that already has an entity. Otherwise grid
    // keeps its initial value, which is why its users test it.
    if (owner && owner->entity) grid = owner->grid();
}

// Builds an ability from its definition. The companions are made first because refresh_data
// refreshes them too, and the starting charge comes after it because it is read from the refreshed
// costs.
Ability::Ability(Character* ability_owner, const RukObject& definition, Ability*) : data(&definition), name(definition.name) {
    build_common(ability_owner);
    auto make_companion = [&](std::string_view key, Ability* parent) -> std::unique_ptr<Ability> {
        const RukObject& v = definition.child(key);
        if (!v.exists()) return nullptr;
        return create_ability(owner, v.get_string(), parent);
    };
    if (definition.child("ai_ability").exists()) {
        // ai_ability is a raw pointer that may point to this very ability. Once released into it,
        // the companion is owned here and deleted by the destructor. If creation fails, the
        // pointer keeps its former value.
        std::unique_ptr<Ability> made = make_companion("ai_ability", nullptr);
        if (made) ai_ability = made.release();
    }
    sub_ability = make_companion("sub_ability", nullptr);
    // Only the chain link is given this ability as its parent.
    chain_ability = make_companion("chain_ability", this);

    // With "auto", an ability is a move unless its damage_instance has a type other than "none".
    // No damage block means a move. A block without a type reads as "x", which differs from
    // "none", and so does not.
    const std::string move = scalar_text(def("meta").child("is_move"), "");
    if (move == "auto") {
        const RukObject& di = def("damage_instance");
        is_move = !(di.exists() && scalar_text(di.child("type"), "x") != "none");
    } else {
        is_move = move == "true";
    }

    refresh_data();

    // The starting charge is settled in three steps, each overriding the last: full, then empty
    // for an ability that must be reloaded and does not start so, then initial_charge. That last
    // key must be a literal number; a formula there is ignored.
    charge_counter = cost_info.charge;
    if (cost_info.requires_reload && !def("cost").child("start_reloaded").get_bool_or(false)) charge_counter = 0;
    const RukObject& initial = def("cost").child("initial_charge");
    if (initial.type == RukObject::Type::Number) charge_counter = initial.int_value;

    const TrailingNumber n = split_trailing_number(name, 1);
    level = n.number;

    override_trample_damage = def("damage_instance").child("override_trample_damage").get_bool_or(false);
    splash_override_trample_damage = def("splash_damage").child("override_trample_damage").get_bool_or(false);
    low_gravity_boostable = def("target").child("low_gravity_boostable").get_bool_or(false);
    // The splash key sets the flag for the main hit as well, but the main key does not set it for
    // the splash.
    if (splash_override_trample_damage) override_trample_damage = true;

    const RukObject& meta = def("meta");
    is_basic_attack = meta.child("is_basic_attack").get_bool_or(false);
    is_weapon = meta.child("is_weapon").get_bool_or(false);
    is_trinket = meta.child("is_trinket").get_bool_or(false);
    // An ability marked as both weapon and trinket ends with the trinket as its source, since that
    // line runs second.
    if (is_weapon) source_item_id = owner_weapon_item_id(owner);
    if (is_trinket) source_item_id = owner_trinket_item_id(owner);

    // These passives last as long as the ability rather than for one cast. The handles let the
    // destructor remove those that still exist.
    for (const RukObject& child : def("bonus_passives").children)
        if (Passive* p = attach_ability_passive(owner, child.name, child, true, this)) bonus_passives.emplace_back(p);

    const RukObject& tag_list = def("tags");
    if (tag_list.is_container()) {
        for (const RukObject& t : tag_list.children) tags.push_back(t.get_string());
    } else if (tag_list.exists()) {
        tags.push_back(tag_list.get_string());
    }
}

Ability::Handle Ability::handle() {
    // The token is made when the first handle is asked for, and later handles share it. Its value
    // of 0 means nothing; it is there to be held beside the pointer.
    if (!life_) life_ = std::make_shared<const int>(0);
    Handle h;
    h.pointer_ = this;
    h.life_ = life_;
    return h;
}

Ability::~Ability() {
    // ai_ability can be this ability itself, and deleting it then would run the destructor on an
    // object already being destroyed.
    if (ai_ability != this) delete ai_ability;
    ai_ability = nullptr;
    for (auto* list : {&active_temporary_effects, &bonus_passives})
        for (PooledHandle<Passive>& h : *list)
            if (Passive* p = h.get()) {
                p->Remove();
                // Cleared so that a passive still held somewhere does not point at an ability that
                // is gone.
                p->granting_ability = nullptr;
            }
}

// --- Refresh ------------------------------------------------------------------------------------

void Ability::RefreshIfStale() {
    // X comes first because a changed X raises the owner's refresh counter. The comparison below
    // then sees it, and the same call brings the ability up to date.
    UpdateX();
    if (!owner) return;
    const int64_t counter = owner_refresh_counter(owner);
    if (counter != refresh_stamp) {
        // The stamp is written before the work, so a hook that calls RefreshIfStale during the
        // refresh does not start it again. If the refresh itself raises the counter, the next call
        // refreshes once more.
        refresh_stamp = counter;
        refresh_data();
    }
}

// Rebuilds the working values from the definition and then lets passives and auras change them.
// Starting over each time keeps their bonuses from adding up across refreshes. Anything a hook may
// change must therefore be read before the hooks, and limits applied after them.
void Ability::refresh_data() {
    if (!data) return;
    // At this point cost_info and target_info still hold the values of the last refresh, so those
    // decide whether a random pattern is drawn and how.
    if (cost_info.prime == 0) Prime(false, false);

    animation_override.clear();
    merged_graphics = RukObject{};
    graphics_override = nullptr;
    target_info = TargetInfo{};
    counts_as_basic_attack = false;
    range_pattern_valid = false;
    aoe_pattern_valid = false;

    // The item's values are copied before any block is read, because the formulas can use them as
    // variables.
    if (Equipment* item = source_item_id >= 0 ? owner_equipped_item(owner, source_item_id) : nullptr) {
        item_durability = item->durability;
        item_aux = item->aux;
    } else {
        item_durability = item_aux = 0;
    }

    // The source of X was just reset with target_info and must be known before UpdateX. X in turn
    // must be ready before the cost, target and damage formulas that may use it.
    target_info.x_source = static_cast<XSource>(word_value(kXSourceWords, scalar_text(def("target").child("X_is"), "none"), 0));
    UpdateX();

    const RukObject& graphics = def("graphics");
    use_super_armor = graphics.child("use_super_armor").get_bool_or(true);
    dont_visualize_ai = graphics.child("dont_visualize_ai").get_bool_or(false);

    read_cost_block();
    // Kept so that disallow_cost_modification can undo what the hooks do to the mana cost. The
    // other costs are not restored.
    const int32_t mana_before_hooks = cost_info.mana;
    read_target_block();
    read_damage_keys();
    read_temporary_effects();

    // The test prevents endless recursion when ai_ability is this ability.
    if (ai_ability != this) ai_ability->refresh_data();
    if (chain_ability) chain_ability->refresh_data();
    if (sub_ability) sub_ability->refresh_data();

    if (owner) {
        // disallow_modifications protects the main damage record alone: it is saved and put back
        // around the hooks. Changes to the splash and self damage remain, and none of the three
        // records is switched to refresh mode in that case.
        const bool keep = def("damage_instance").child("disallow_modifications").get_bool_or(false);
        DamageInstance saved;
        DamageInstance* const records[] = {&damage_instance, &splash_damage, &self_damage};
        // While the passives adjust the records, bonuses add plainly (a zero amount may grow, a
        // raw one may fall to nothing); each record's own minimum is enforced once they are done.
        if (keep) {
            saved = damage_instance;
        } else {
            for (DamageInstance* d : records) d->in_refresh = true;
        }
        owner->for_each_passive([&](Passive* p) { p->OnRefreshAbility(this); });
        owner->for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraOnRefreshAbility(owner, this); });
        if (keep) {
            damage_instance = saved;
        } else {
            for (DamageInstance* d : records) {
                d->ApplyMinimum();
                d->in_refresh = false;
            }
        }
    }

    // Applied after the hooks, so range bonuses cannot pass 20: a range of 18 with a bonus of 5
    // ends at 20. The two movement modes are exempt, and the area limit below holds for every
    // mode.
    if (target_info.range_mode != RangeMode::ground_move && target_info.range_mode != RangeMode::water_move)
        target_info.max_range = std::min(target_info.max_range, 20);
    target_info.max_aoe = std::min(target_info.max_aoe, 30);

    target_info.has_trample_effect = false;
    for (const DamageInstance::StatusApplication& s : temporary_statuses)
        if (s.is("Trample")) target_info.has_trample_effect = true;

    if (disallow_cost_modification) cost_info.mana = mana_before_hooks;

    // Evaluated late, after the costs, damage and targeting have been settled. A single value is
    // treated as a list of one.
    tooltip_values.clear();
    const RukObject& tv = def("meta").child("tooltip_values");
    if (tv.is_container()) {
        for (const RukObject& v : tv.children) tooltip_values.push_back(eval(v, 0));
    } else if (tv.exists()) {
        tooltip_values.push_back(eval(tv, 0));
    }

    const RukObject& target = def("target");
    // These defaults follow from what the ability does: one that moves, acts later or needs an
    // empty tile may point at an empty one. A hint key in the definition still overrides them.
    const bool empty_default = is_move || target_info.delayed_trigger ||
                               (target_info.aoe_restrictions & (ar::must_be_empty | ar::must_be_partially_empty)) ||
                               (target_info.restrictions & (tr::must_be_empty | tr::must_be_moveable));
    target_info.hint_can_target_empty = eval_bool(target.child("hint_can_target_empty"), empty_default);
    target_info.hint_can_target_inanimate = eval_bool(target.child("hint_can_target_inanimate"), true);
    target_info.hint_can_target_static = eval_bool(target.child("hint_can_target_static"), false);
    const std::string& tag = target_info.target_requires_tag;
    const bool pickup_default = tag == "pickup" || tag == "food" || tag == "money" || tag == "scrap";
    target_info.hint_can_target_pickups = eval_bool(target.child("hint_can_target_pickups"), pickup_default);
}

// Reads the whole cost block again on each refresh, so prices written as formulas follow the
// owner's state. A definition without the block still gets the defaults below, among them one act
// point.
void Ability::read_cost_block() {
    const RukObject& c = def("cost");
    CostInfo& k = cost_info;
    k.move_points = eval(c.child("move_points"), 0);
    k.act_points = eval(c.child("act_points"), 1);
    k.health = eval(c.child("health"), 0);
    k.mana = eval(c.child("mana"), 0);
    k.charge = eval(c.child("charge"), 0);
    k.prime = eval(c.child("prime"), 0);
    k.coins = eval(c.child("coins"), 0);
    // An ability that comes from an item wears it by 1 when the key is missing; others wear
    // nothing.
    k.durability = eval(c.child("durability"), source_item_id >= 0 ? 1 : 0);
    k.item_aux = eval(c.child("item_aux"), 0);
    k.require_default_size = eval_bool(c.child("require_default_size"), false);
    k.uses_per_fight = eval(c.child("uses_per_fight"), 0);
    // once_per_fight wins over any uses_per_fight given beside it.
    if (eval_bool(c.child("once_per_fight"), false)) k.uses_per_fight = 1;
    k.main_turn_only = eval_bool(c.child("main_turn_only"), false);
    k.X_cant_be_zero = eval_bool(c.child("X_cant_be_zero"), false);
    k.manacost_cant_be_zero = eval_bool(c.child("manacost_cant_be_zero"), false);
    k.damage_cant_be_zero = eval_bool(c.child("damage_cant_be_zero"), false);
    k.requires_destructible_weapon = eval_bool(c.child("requires_destructible_weapon"), false);
    k.requires_weapon = eval_bool(c.child("requires_weapon"), false);
    k.requires_empty_trinket = eval_bool(c.child("requires_empty_trinket"), false);
    k.requires_consumed_trinket = eval_bool(c.child("requires_consumed_trinket"), false);
    k.must_be_offmap = eval_bool(c.child("must_be_offmap"), false);
    k.must_be_first_action = eval_bool(c.child("must_be_first_action"), false);
    k.must_be_first_nonmove_action = eval_bool(c.child("must_be_first_nonmove_action"), false);
    k.can_cast_while_dead = eval_bool(c.child("can_cast_while_dead"), false);
    k.can_pay_over_multiple_turns = eval_bool(c.child("can_pay_over_multiple_turns"), false);
    k.can_be_refreshed = eval_bool(c.child("can_be_refreshed"), true);
    k.can_self_refresh = eval_bool(c.child("can_self_refresh"), true);
    // An ability that must be off the board is allowed to be cast there by default. Without that,
    // trigger would stop the very cast the requirement asks for.
    allow_offmap_casts = eval_bool(c.child("allow_offmap_casts"), k.must_be_offmap);
    counts_for_storm = eval_bool(c.child("counts_for_storm"), true);
    k.must_be_consuming = eval_bool(c.child("must_be_consuming"), false);
    k.must_not_be_consuming = eval_bool(c.child("must_not_be_consuming"), false);
    k.must_not_be_a_summon = eval_bool(c.child("must_not_be_a_summon"), false);
    // A negative value switches these three requirements off, so 0 remains usable as a real
    // threshold.
    k.requires_hp_threshold = eval(c.child("requires_hp_threshold"), -1);
    k.requires_exact_character_aux = eval(c.child("requires_exact_character_aux"), -1);
    k.requires_attack_damage_threshold = eval(c.child("requires_attack_damage_threshold"), -1);
    // Read as a double, so any value above 0 enables the ability: 0.5 counts here, though
    // eval_bool would round it down to false.
    k.enabled_formula = deval(c.child("enabled_formula"), 1.0) > 0.0;
    k.minimum_str = eval(c.child("minimum_str"), CostInfo::kNoMinimum);
    k.minimum_dex = eval(c.child("minimum_dex"), CostInfo::kNoMinimum);
    k.minimum_con = eval(c.child("minimum_con"), CostInfo::kNoMinimum);
    k.minimum_int = eval(c.child("minimum_int"), CostInfo::kNoMinimum);
    k.minimum_cha = eval(c.child("minimum_cha"), CostInfo::kNoMinimum);
    k.minimum_spd = eval(c.child("minimum_spd"), CostInfo::kNoMinimum);
    k.minimum_lck = eval(c.child("minimum_lck"), CostInfo::kNoMinimum);
    k.cant_cast = eval_bool(c.child("cant_cast"), false);
    k.cantrip_group = scalar_text(c.child("cantrip_group"), "");
    // The definition gives the full price each time, so earlier instalments are taken off again: 7
    // with 3 paid leaves 4. The result does not fall below 0.
    if (k.can_pay_over_multiple_turns) k.mana = std::max(0, k.mana - mana_paid);
    disallow_cost_modification = c.child("disallow_cost_modification").get_bool_or(false);
    auto flag = [&](const char* key) { return c.child(key).exists() && eval_bool(c.child(key), false); };
    // The three keys replace point costs and charge that were read above, and a later one wins
    // over an earlier one. A charge of 1 blocks the ability after a cast until the counter is
    // refilled, because PayCost empties it. A charge of 0 never blocks.
    if (flag("cantrip")) {
        k.move_points = k.act_points = 0;
        k.charge = 1;
    }
    if (flag("infcantrip")) {
        k.move_points = k.act_points = 0;
        k.charge = 0;
    }
    if (flag("requires_reload")) {
        k.move_points = k.act_points = 0;
        k.charge = 1;
        k.requires_reload = true;
    }
}

// Turns a list of offsets into cells and adds the mirror images the symmetry asks for. Repeats can
// occur, for example when an offset lies on the centre. Without an owner the list is empty.
std::vector<iVec2D> Ability::read_cells(const RukObject& list, SymmetryMode symmetry) {
    std::vector<iVec2D> out;
    if (!owner) return out;
    // E is the centre in doubled units, which lets the mirrors turn around a point between cells
    // without fractions. When the area already allows for the character's size, they turn around
    // the origin instead.
    const iVec2D E = target_info.aoe_considers_character_size ? iVec2D{0, 0} : doubled_center();
    for (const RukObject& entry : list.children) {
        // An offset past the farthest reach is on no board, nor are its mirror images: held there,
        // they cannot overflow.
        const int32_t x = within_reach(eval(entry.item(0), 0)), y = within_reach(eval(entry.item(1), 0));
        out.push_back({x, y});
        // A quarter turn; q3 is the opposite one and half the half turn. With E at {0, 0}, the
        // offset (2, 1) gives q1 (-1, 2), q3 (1, -2) and half (-2, -1). With E at {-1, -1}, the
        // offset (2, 0) gives q1 (1, 2) and half (-1, 1).
        const iVec2D q1{(-2 * y - E.y - E.x) / 2, (2 * x + E.x - E.y) / 2};
        const iVec2D q3{(2 * y + E.y - E.x) / 2, (-2 * x - E.x - E.y) / 2};
        const iVec2D half{-x - E.x, -y - E.y};
        switch (symmetry) {
            case SymmetryMode::none: break;
            case SymmetryMode::four_way: out.insert(out.end(), {q1, q3, half}); break;
            case SymmetryMode::eight_way:
                // Seven images join the original. For (2, 1) with E at {0, 0}, these are the other
                // sign combinations of (2, 1) and the four of (1, 2).
                out.insert(out.end(), {{-x - E.x, y}, {x, -y - E.y}, half, {(2 * y + E.y - E.x) / 2, (2 * x + E.x - E.y) / 2},
                                       q1, q3, {(-2 * y - E.y - E.x) / 2, (-2 * x - E.x - E.y) / 2}});
                break;
            case SymmetryMode::front_back: out.push_back({-x - E.x, y}); break;
            case SymmetryMode::left_right: out.push_back({x, -y - E.y}); break;
        }
    }
    return out;
}

// Fills target_info, which refresh_data has already reset and given its source of X. Only the keys
// are read here; bonuses from passives and the upper limits come later.
void Ability::read_target_block() {
    const RukObject& t = def("target");
    TargetInfo& k = target_info;
    auto text = [&](const char* key, const char* fallback) { return scalar_text(t.child(key), fallback); };
    // An unknown word gives the value of the key's default word, the same as a missing key.
    auto enum_of = [&](const auto& words, const char* key, const char* fallback) {
        return word_value(words, text(key, fallback), word_value(words, fallback, 0));
    };
    k.target_mode = static_cast<TargetMode>(enum_of(kTargetModeWords, "target_mode", "tile"));
    k.range_mode = static_cast<RangeMode>(enum_of(kRangeModeWords, "range_mode", "standard"));
    k.aoe_mode = static_cast<AOEMode>(enum_of(kAOEModeWords, "aoe_mode", "standard"));
    // An unknown symmetry word gives eight_way; only a missing key gives none.
    k.range_symmetry = static_cast<SymmetryMode>(word_value(kSymmetryWords, text("range_symmetry", "none"), 2));
    k.aoe_symmetry = static_cast<SymmetryMode>(enum_of(kSymmetryWords, "aoe_symmetry", "none"));
    k.knockback_mode = static_cast<KnockbackMode>(enum_of(kKnockbackModeWords, "knockback_mode", "character_to_tile"));
    k.knockback_modifier = static_cast<KnockbackModifier>(enum_of(kKnockbackModifierWords, "knockback_modifier", "none"));
    k.restrictions = read_flags(t.child("restrictions"), kTargetRestrictionWords, "unknown restriction: ", name);
    k.aoe_restrictions = read_flags(t.child("aoe_restrictions"), kAOERestrictionWords, "unknown aoe restriction: ", name);
    k.range_bonuses = static_cast<uint32_t>(read_flags(t.child("range_bonuses"), kRangeBonusWords, "unknown range bonus: ", name));
    k.target_requires_element = read_elements(t.child("target_requires_element"));
    k.aoe_tile_requires_element = read_elements(t.child("aoe_tile_requires_element"));
    k.target_requires_tag = text("target_requires_tag", "");
    k.low_health_character_threshold = eval(t.child("low_health_character_threshold"), 5);
    k.min_range = eval(t.child("min_range"), 1);
    k.max_range = eval(t.child("max_range"), 1);
    k.min_aoe = eval(t.child("min_aoe"), 1);
    k.max_aoe = eval(t.child("max_aoe"), 1);
    k.splash_damage_aoe_begin = eval(t.child("splash_damage_aoe_begin"), 1);
    k.aoe_chance = deval(t.child("aoe_chance"), 1.0);
    k.min_targets = eval(t.child("min_targets"), -1);
    k.max_targets = eval(t.child("max_targets"), -1);
    k.multihit_min = eval(t.child("multihit_min"), 1);
    k.multihit_max = eval(t.child("multihit_max"), 1);
    // multihit sets both ends at once and wins over the separate keys: 3 beside a minimum of 1 and
    // a maximum of 5 gives 3 and 3. When it is missing, the values just read serve as the
    // fallbacks and stay.
    k.multihit_min = eval(t.child("multihit"), k.multihit_min);
    k.multihit_max = eval(t.child("multihit"), k.multihit_max);
    // Ties a key to the field it fills and to its default, so a new truth value needs one row in
    // the table and no further code. The rows default to false except
    // range_considers_character_size.
    struct BoolKey {
        const char* key;
        bool TargetInfo::*field;
        bool fallback;
    };
    static constexpr BoolKey kBools[] = {
        {"aoe_considers_character_size", &TargetInfo::aoe_considers_character_size, false},
        {"aoe_rotate_around_character_center", &TargetInfo::aoe_rotate_around_character_center, false},
        {"aoe_excludes_self", &TargetInfo::aoe_excludes_self, false},
        {"aoe_leading_edge_only", &TargetInfo::aoe_leading_edge_only, false},
        {"dont_orient_aoe", &TargetInfo::dont_orient_aoe, false},
        {"range_excludes_blocking", &TargetInfo::range_excludes_blocking, false},
        {"range_display_include_character_size", &TargetInfo::range_display_include_character_size, false},
        {"range_display_include_aoe", &TargetInfo::range_display_include_aoe, false},
        {"range_display_include_direction", &TargetInfo::range_display_include_direction, false},
        {"aoe_display_exclude_restrictions", &TargetInfo::aoe_display_exclude_restrictions, false},
        {"force_ai_target_as_spell", &TargetInfo::force_ai_target_as_spell, false},
        {"can_multihit", &TargetInfo::can_multihit, false},
        {"track_target", &TargetInfo::track_target, false},
        {"prioritize_dont_change_direction", &TargetInfo::prioritize_dont_change_direction, false},
        {"prioritize_change_direction", &TargetInfo::prioritize_change_direction, false},
        {"allow_any_orientation", &TargetInfo::allow_any_orientation, false},
        {"prioritize_face_camera", &TargetInfo::prioritize_face_camera, false},
        {"range_considers_character_size", &TargetInfo::range_considers_character_size, true},
        {"upgrade_straight_shot_to_targeted", &TargetInfo::upgrade_straight_shot_to_targeted, false},
        {"upgrade_straight_shot_to_piercing", &TargetInfo::upgrade_straight_shot_to_piercing, false},
        {"upgrade_straight_shot_to_boomerang", &TargetInfo::upgrade_straight_shot_to_boomerang, false},
        {"reverse_target_direction", &TargetInfo::reverse_target_direction, false},
        {"delayed_trigger", &TargetInfo::delayed_trigger, false},
        {"aoe_hint_teamcast", &TargetInfo::aoe_hint_teamcast, false},
        {"throw_consumed_character", &TargetInfo::throw_consumed_character, false},
        {"can_hit_targets_multiple_times", &TargetInfo::can_hit_targets_multiple_times, false},
        {"uncounterable", &TargetInfo::uncounterable, false},
    };
    for (const BoolKey& b : kBools) k.*(b.field) = eval_bool(t.child(b.key), b.fallback);
    // The field is a distance, although the key is a yes or no: yes gives 1, which trigger uses as
    // the radius for shifting the target.
    k.randomize_target_within_range = eval_bool(t.child("randomize_target_within_range"), false) ? 1 : 0;
    const RukObject& mouse = t.child("mouse_offset");
    k.mouse_offset = {deval(mouse.item(0), 0.0), deval(mouse.item(1), 0.0)};

    // The cell lists must be read after the truth values, since read_cells looks at
    // aoe_considers_character_size to choose its centre.
    if (k.range_mode == RangeMode::custom) k.range_cells = read_cells(t.child("custom_range"), k.range_symmetry);
    if (k.range_mode == RangeMode::special_tagged_tiles) k.range_cells = level_tagged_cells(owner, text("special_tile_tag", ""));
    if (k.aoe_mode == AOEMode::custom || k.aoe_mode == AOEMode::all_except_custom) {
        k.custom_aoe = read_cells(t.child("custom_aoe"), k.aoe_symmetry);
        k.custom_aoe_util = read_cells(t.child("custom_aoe_util"), k.aoe_symmetry);
        // Without the mirror key, the mirrored lists are copies of the plain ones, so a reader can
        // use them without asking whether mirroring is on.
        if (t.child("mirror_custom_aoe").get_bool_or(false)) {
            k.custom_aoe_mirror = read_cells(t.child("custom_aoe_mirror"), k.aoe_symmetry);
            k.custom_aoe_util_mirror = read_cells(t.child("custom_aoe_util_mirror"), k.aoe_symmetry);
        } else {
            k.custom_aoe_mirror = k.custom_aoe;
            k.custom_aoe_util_mirror = k.custom_aoe_util;
        }
    }
    sort_unique(k.range_cells);
    // The two area lists must have the same length and belong together by position. Sorting
    // custom_aoe or dropping its repeats would break that, so it is done only when there is no
    // second list.
    if (k.custom_aoe_util.empty()) {
        sort_unique(k.custom_aoe);
    } else if (k.custom_aoe.size() != k.custom_aoe_util.size()) {
        BR_ASSERT(false, "target_info.custom_aoe.size() == target_info.custom_aoe_util.size()");
    }
}

// Resets the three damage records and decodes those the definition has. The from_data flags keep
// the difference between a block that was written and one left at its defaults.
void Ability::read_damage_keys() {
    damage_from_data = def("damage_instance").exists();
    splash_from_data = def("splash_damage").exists();
    self_from_data = def("self_damage").exists();
    damage_instance = DamageInstance{};
    splash_damage = DamageInstance{};
    self_damage = DamageInstance{};
    if (def("damage_instance").exists()) DecodeDamageInstance(damage_instance, def("damage_instance"));
    if (def("splash_damage").exists()) DecodeDamageInstance(splash_damage, def("splash_damage"));
    if (def("self_damage").exists()) {
        DecodeDamageInstance(self_damage, def("self_damage"));
        // Self damage is made certain to hit here, after decoding, whatever the block itself says.
        self_damage.cant_miss = true;
    }
    const RukObject& di = def("damage_instance");
    ai_weight_scale = eval(di.child("ai_weight_scale"), 1);
    // A locked score is not overwritten by a refresh, here or in the spawn block below.
    if (!ai_base_score_locked) ai_base_score = eval(di.child("ai_base_score"), 0);
    base_score_requires_aoe = di.child("base_score_requires_aoe").get_bool_or(true);
    bonus_damage_based_on_range = eval(di.child("bonus_damage_based_on_range"), 0);
    const std::string weight = scalar_text(di.child("custom_additional_ai_weight"), "none");
    // If no function is found for the word, the function and name already held are left in place.
    if (AIWeightFunction f = ai_weight_function(weight)) {
        custom_ai_weight = std::move(f);
        custom_ai_weight_name = weight;
    }
    const RukObject& spawn = def("spawn");
    // Read after the damage block because it overrides it. The score and the area requirement
    // found there serve as fallbacks, so a spawn block without these keys changes neither.
    if (spawn.exists()) {
        const RukObject& layer = spawn.child("layer");
        if (layer.exists()) {
            const std::string l = layer.get_string();
            // The word self takes the layer the owner's grid object is on now. Without such an
            // object it is looked up like any other layer name.
            damage_instance.layer = l == "self" && owner && owner->grid_object
                                        ? static_cast<uint8_t>(owner->grid_object->layer)
                                        : static_cast<uint8_t>(str_to_tacticslayer(l));
        }
        if (!ai_base_score_locked) ai_base_score = eval(spawn.child("ai_base_score"), static_cast<int32_t>(ai_base_score));
        base_score_requires_aoe = spawn.child("base_score_requires_aoe").get_bool_or(base_score_requires_aoe);
    }
}

// Sorts the entries by name into statuses and passives, but applies neither; trigger does that for
// each cast.
void Ability::read_temporary_effects() {
    temporary_statuses.clear();
    temporary_passives.clear();
    for (const RukObject& e : def("temporary_effects").children) {
        if (is_status(e.name)) {
            // An owner who already has Trample is not given it again. The flag has_trample_effect
            // set in refresh_data then stays false, as it looks only at this list.
            if (e.name == "Trample" && owner && owner->HasTrample()) continue;
            // Read as a damage record reads its statuses: a bare count, a [stacks, chance] pair
            // or an object.
            temporary_statuses.push_back(DamageInstance::DecodeStatusApplication(
                e, owner ? owner->grid_object : nullptr, eval_lambda(), deval_lambda()));
        } else {
            // Stores the address of the definition's own node, which stays valid as long as the
            // definition does.
            temporary_passives.push_back(&e);
        }
    }
}

// --- X ------------------------------------------------------------------------------------------

void Ability::UpdateX() {
    // X is held still for the length of a cast, so every part of it works with the same number.
    if (!owner || casting) return;
    const int32_t before = x_value;
    switch (target_info.x_source) {
        case XSource::set_by_passive: x_value = x_set_by_passive; break;
        case XSource::this_ability_storm_count: x_value = casts_this_turn; break;
        case XSource::cast_count: x_value = uses_this_fight; break;
        case XSource::is_dead: x_value = owner->dead ? 1 : 0; break;
        // N itself can come up: with N at 3 the draw is from 0 to 3. Each call draws again, so
        // merely asking for a refresh can change X and uses up a number from the rules' random
        // stream.
        case XSource::random_0_to_N: {
            const int32_t n = eval(def("target").child("N"), 0);
            x_value = random_index(n + 1, thread_random);
            break;
        }
        // The basic attack is refreshed first so that its current damage is read. The basic attack
        // itself gets 0, since asking for its own refresh here would lead straight back to this
        // line.
        case XSource::basic_attack_damage: {
            Ability* basic = owner_basic_attack(owner);
            x_value = 0;
            if (basic && basic != this) {
                basic->RefreshIfStale();
                x_value = basic->damage_instance.amount;
            }
            break;
        }
        case XSource::none: x_value = 0; break;
        default: x_value = owner_x_value(owner, target_info.x_source); break;
    }
    // Costs and damage may depend on X, so a change marks the owner's abilities as stale. Doing
    // this without a change would make every check start a full refresh.
    if (x_value != before) bump_refresh_counter(owner);
}

int64_t Ability::NextCastSerial() {
    // Per thread, like the rules' random streams: directors on two threads count apart.
    // A cast's serial is the id of its hits, beside the ids DamageInstance::NextID gives other
    // hits (a contact hit's id is written into its attacker's received ids): counting from far
    // above those, a cast never takes the id of a hit its target already received, whatever
    // either counter has reached. From the same start, one battle blocked the hits of another.
    constexpr int64_t kFirst = int64_t{1} << 48;
    // Starts one below kFirst because the counter is raised before it is returned, so the first
    // serial is kFirst itself.
    static thread_local int64_t counter = kFirst - 1;
    ++counter;
    // The counter goes back to kFirst rather than to 0, which keeps the serials in their own
    // range. INT64_MAX is not handed out, and the next increase cannot overflow.
    if (counter == INT64_MAX) counter = kFirst;
    return counter;
}

}  // namespace brennic::abilities
