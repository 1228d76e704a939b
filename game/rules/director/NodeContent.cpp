/*
 * Turns the map node the party has reached into what starts there: a level, an event, a shop or an
 * amount of food. choose_node_content first spends the ambush counters, then picks by node type,
 * and its picks for fights and events go through the table of functions that selection_services
 * fills. Those functions hold the director by reference and its components by raw pointer, so the
 * table must not outlive either. A fight or event node that ends up without content is reported in
 * the error list and in the result's problem text.
 */
#include "game/rules/director/NodeContent.h"

#include <optional>

#include "game/rules/cats/CatData.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/EventOutcomes.h"
#include "game/rules/map/ChapterMap.h"
#include "util/core/HeldInt.h"

namespace brennic::director {

using map::MapNodeType;

namespace {

// Flattens by recursion and keeps the order: ["a", ["b", "c"]] adds a, b and c. A missing value
// adds nothing, while a leaf that is present but holds no text adds an empty string.
void append_texts(const RukObject& value, std::vector<std::string>& out) {
    if (value.is_container()) {
        for (const RukObject& v : value) append_texts(v, out);
    } else if (value.exists()) {
        out.push_back(value.get_string_or(""));
    }
}

bool is_fight(MapNodeType t) {
    return t == MapNodeType::battle || t == MapNodeType::hard || t == MapNodeType::miniboss || t == MapNodeType::boss;
}

// The act and the difficulty bonus, tags included, are added up: act 1 with no bonus gives 1 and
// the small shop, act 1 with a bonus of 1 gives the medium one, and act 3 gives the large one with
// or without a bonus.
std::string sized_item_shop(const QuilDirector& d) {
    const int32_t size = d.act + d.GetDifficultyBonus(true);
    return size <= 1 ? "ItemShopSmall" : size == 2 ? "ItemShopMedium" : "ItemShopLarge";
}

}  // namespace

map::SelectionServices selection_services(QuilDirector& d) {
    map::SelectionServices s;
    // With a save that did not open these two functions stay unset, so the selection has to cope
    // with empty ones.
    if (d.open_error.empty()) {
        s.level_group_available = [&d](const std::string& g) { return d.save.IsLevelGroupAvailable(g); };
        s.boss_available = [&d](const std::string& b) { return d.save.IsBossAvailable(b); };
    }
    if (TrollEngine* troll = d.troll_engine) {
        s.pick_level = [troll](const std::vector<std::string>& c, Random& r) { return troll->PickLevel(c, r); };
        s.record_level = [troll](const std::string& l) { troll->RecordLevel(l); };
        // The engine gets two lists, the party's cats that are neither dead nor flagged as died,
        // and the whole party. Both are built anew at each pick, and the forced cat is read then
        // too, so a table made earlier still sees the present party.
        s.pick_event = [troll, &d](const std::vector<std::string>& c, Random& r) {
            std::vector<const cats::CatData*> living;
            for (const cats::CatData* cat : d.GetAdventureCats())
                if (!cat->carried_state.dead && !cat->HasFlag(int32_t(cats::cat_flags::kDied))) living.push_back(cat);
            const std::vector<const cats::CatData*> all = d.GetAdventureCats();
            return troll->PickEventFor(
                c, living, d.forced_event_cat_id, r, [&d](const std::string& e) { return events::event_requirements_hold(e, &d); },
                all, [](const std::string& e) { return content::spawn_content().events.contains(e); });
        };
        s.record_event = [troll](const std::string& e) { troll->RecordEvent(e); };
    }
    if (GlobalProgressionData* progression = d.progression) {
        s.boss_victories = [progression](const std::string& chapter) {
            const auto* record = progression->FindCompletionRecord("any", chapter);
            return record != nullptr ? record->count : 0;
        };
    }
    s.has_global_tag = [&d](const std::string& tag) { return d.HasGlobalTag(tag); };
    // The two empty answers differ: no value means that no party cat has this id, an empty list
    // means that the cat is there and excludes nothing.
    s.party_cat_exclusions = [&d](int64_t id) -> std::optional<std::vector<std::string>> {
        for (const cats::CatData* cat : d.GetAdventureCats()) {
            if (cat->id != id) continue;
            std::vector<std::string> texts;
            for (const RukObject* entry : cat->collect_effect_entries("ExcludeFromEvents")) append_texts(*entry, texts);
            return texts;
        }
        return std::nullopt;
    };
    s.scheduled = &d.queued_node_sets;
    return s;
}

NodeContent choose_node_content(QuilDirector& d, const map::ChapterMap& map, const map::MapNode& node,
                                content::ContentErrors& errors) {
    // This copies the generator, and the node stays const, so arriving at the same saved node
    // again draws the same numbers. It has to come before any draw below. Since rules refers to
    // the thread's stream, later rolls carry on from where these stop.
    thread_random = node.rng;
    Random& rules = thread_random;
    NodeContent c;
    c.type = node.type;
    // A battle or hard node uses up one enemy ambush, while the party's ambush below can also go
    // to a miniboss or boss. One fight may take both, and each counter drops by one: 2 becomes 1.
    if (d.enemy_ambush_fights >= 1 && (node.type == MapNodeType::battle || node.type == MapNodeType::hard)) {
        d.enemy_ambush_fights -= 1;
        c.enemy_ambush = true;
    }
    if (d.party_ambush_fights >= 1 && is_fight(node.type)) {
        d.party_ambush_fights -= 1;
        c.party_ambush = true;
    }
    const map::SelectionServices services = selection_services(d);
    switch (node.type) {
    case MapNodeType::battle:
    case MapNodeType::hard: {
        // The tag turns a plain battle into a hard one for the level list and for the recorded
        // type alike, so the fight and its rewards agree.
        const bool hard = node.type == MapNodeType::hard || d.HasGlobalTag("upgrade_basic_combats_to_hard");
        c.type = hard ? MapNodeType::hard : MapNodeType::battle;
        c.level = map::select_level(map, services, hard ? "hard" : "easy", &node, true, rules, errors);
        break;
    }
    case MapNodeType::miniboss:
    case MapNodeType::boss: {
        const map::BossLevelInfo info = map::select_boss_level(map, services, node.type, node.level, rules, errors);
        c.level = info.level;
        c.boss_cutscene = info.boss_cutscene.empty() ? node.boss_cutscene : info.boss_cutscene;
        c.cutscene_fallback = node.type == MapNodeType::miniboss ? "error_miniboss" : "error";
        break;
    }
    case MapNodeType::event:
    case MapNodeType::optional_event:
        // An optional event that has been entered is an ordinary event from here on. A special
        // event keeps its own type and draws nothing, as its node's level field already names the
        // event.
        c.type = MapNodeType::event;
        c.event = map::select_event(map, services, "normal", &node, rules, errors, d.forced_event_cat_id);
        break;
    case MapNodeType::special_event:
        c.event = node.level;
        break;
    case MapNodeType::treasure:
        c.shop = node.level.empty() ? "TreasureEasy" : node.level;
        break;
    case MapNodeType::shop:
        c.shop = node.level.empty() ? sized_item_shop(d) : node.level;
        break;
    case MapNodeType::foodbox: {
        // More food the further the act: 5 to 15 in the first act, 10 to 30 in the third.
        const double x = d.act - 1;
        // In act 2 x is 1, so the range runs from 7.5 to 22.5. The food already held goes into the
        // sum, which makes the result a new total and not an amount to add.
        const double low = 5 + 2.5 * x, high = 15 + 7.5 * x;
        const double held = d.inventory ? d.inventory->food : 0;
        c.food = held_from_double(held + low + random_unit(rules) * (high - low));
        break;
    }
    default:
        break;
    }
    const bool event_node = node.type == MapNodeType::event || node.type == MapNodeType::optional_event ||
                            node.type == MapNodeType::special_event;
    if ((is_fight(node.type) && c.level.empty()) || (event_node && c.event.empty())) {
        errors.add(map.source, "nodes." + node.name,
                   "the " + std::string(map::type_text(node.type)) + " node finds no " +
                       (event_node ? "event" : "level to fight on") + "; it is passed over");
        c.problem = errors.messages().back();
    }
    // Takes the decided type and not the node's, so a battle raised to hard pays out as hard when
    // RollCombatRewards reads the kind. It is set even when the node has a problem.
    d.node_kind = static_cast<int32_t>(c.type);
    return c;
}

}  // namespace brennic::director
