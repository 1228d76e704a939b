/*
 * Turns what lies under the pointer into requests for the single tooltip: one main box, and side
 * boxes beside it. show_inspection_tooltips drives the pass: it asks for the character's box, then
 * for the side boxes of its keywords and statuses, and last for the trap or tile, which becomes
 * the main box when no character is there. Titles and descriptions mostly come from the keyword
 * table, read through resolve_keyword, and from the strings database, whose replacements are
 * shared state that must be set before the texts using them are looked up. Requests are rebuilt on
 * each call, so a box stays up only while these functions keep being called.
 */
#include "game/view/battleui/TooltipBuilders.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/VirtualCharacter.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/cats/CatParts.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::battleui {

namespace {

const RukObject& keyword_table() { return content::spawn_content().keyword_tooltips; }

// Tests the table's type and the name first, so an unknown name or a table that is not an object
// gives the shared null entry. The result refers into the table or to that shared entry and is not
// a copy.
const RukObject& keyword_named(const std::string& name) {
    const RukObject& table = keyword_table();
    return table.type == RukObject::Type::Object && table.contains(name) ? table.child(name) : RukObject::shared_null;
}

// A field counts when it is there with any value but null; its text when it is a string, number
// or boolean, else empty.
bool present(const RukObject& entry, const char* field) {
    return entry.type == RukObject::Type::Object && entry.contains(field) && entry.child(field).exists();
}
// Empty both for a missing field and for one that holds no text, which lets callers test the
// result with empty() alone.
std::string text_of(const RukObject& entry, const char* field) {
    if (!present(entry, field)) return {};
    return entry.child(field).get_string_or("");
}

std::u16string decimal(int64_t n) { return utf8_to_wide(std::to_string(n)); }

// A default cat, for ability boxes written for no particular cat.
cats::CatData& default_cat() {
    // Built on first use and then shared by the boxes that name no cat; it is handed out by
    // non-const reference because VirtualCharacter::init takes a mutable cat.
    static cats::CatData cat;
    return cat;
}

}  // namespace

// With frame 5, negative_frame 8 and -3 stacks this gives frame 8 and count 3, and a threshold of
// 2 lets the 3 show. Without a negative frame the same stacks keep frame 5 and count -3, which
// shows whatever the threshold is.
ShownStatusIcon shown_status_icon(const StatusIconInfo& info) {
    ShownStatusIcon shown{info.frame, info.stacks, false};
    if (info.stacks < 0 && info.negative_frame >= 0) shown = {info.negative_frame, -info.stacks, false};
    shown.count_shows = !info.hide_number && (std::abs(shown.count) >= info.number_threshold || shown.count < 0);
    return shown;
}

// Group 5 depends on the count, so ask this after counts have been merged: an entry can be dropped
// at 1 stack and kept at 2.
bool dropped_from_status_lists(const StatusIconInfo& info) {
    return info.display_order == 12 || (info.display_order == 5 && !shown_status_icon(info).count_shows);
}

bool same_status_icon(const StatusIconInfo& a, const StatusIconInfo& b) {
    return a.frame == b.frame && a.negative_frame == b.negative_frame && a.display_order == b.display_order &&
           a.hide_number == b.hide_number && a.number_threshold == b.number_threshold && a.merge_group == b.merge_group;
}

bool hud_hidden_by_a_passive(const Component& c) {
    // Looked up once and kept for the rest of the run; a negative id means no such class is known,
    // and then nothing can hide the interface.
    static const int32_t kind = class_id_of("HideSomeHudStuff");
    if (kind < 0) return false;
    Scene* scene = c.owning_scene();
    // The scene, its director and the shared scene may each be null; a null one is passed over.
    for (Scene* s : {scene, scene && scene->director ? scene->director->shared_scene : nullptr})
        if (Component* found = s ? s->first_of_type(kind) : nullptr; found && !found->destroyed) return true;
    return false;
}

std::u16string localised(const std::string& key) { return strings_database().get_text(key); }

const RukObject& resolve_keyword(std::string& name) {
    // Holds the starting name too, so a chain that leads back to its beginning ends as well. With
    // A an alias of B and B an alias of A, asking for A moves to B, finds A already seen and
    // returns B's entry with `name` set to "B".
    std::set<std::string> seen{name};
    const RukObject* entry = &keyword_named(name);
    while (present(*entry, "alias")) {
        std::string next = text_of(*entry, "alias");
        if (!seen.insert(next).second) break;
        // The name moves on even when the table lacks the alias; the result is then the null entry
        // under the new name. Callers use the changed name for keys and icons, so they must pass a
        // copy if they still need the original.
        name = std::move(next);
        entry = &keyword_named(name);
    }
    return *entry;
}

// Works in two passes so that ability boxes are asked for before keyword boxes. Both share the
// counter `n`: after two abilities the first keyword is "kw_tooltip_3". The counter moves only
// when a box is really requested, so skipped entries leave no gap in the keys.
void ShowSecondaryKeywordTooltips(ToolTip& tip, const std::vector<content::KeywordEntry>& entries,
                                  const cats::CatData* cat, double delay) {
    std::vector<std::string> used;
    int32_t n = 0;
    const auto first_use = [&used](const std::string& key) {
        if (std::find(used.begin(), used.end(), key) != used.end()) return false;
        used.push_back(key);
        return true;
    };
    for (const content::KeywordEntry& e : entries) {
        // The suffix keeps abilities apart from keywords in the shared list, so an ability and a
        // keyword of the same name can both have a box.
        if (!e.is_ability || !first_use(e.name + "|Ability")) continue;
        TooltipRequest request;
        request.clip = "AuxAbilityTooltip";
        request.texts["itemname"] = content::SpawnDatabase::AbilityName(e.name, cat);
        request.texts["desc"] = content::SpawnDatabase::AbilityDescription(e.name, cat);
        request.show_delay = delay;
        // The box shows the ability's card as the cat would have it.
        request.on_create = [name = e.name, kept = cat ? std::make_shared<cats::CatData>(*cat) : nullptr](Renderer& box) {
            Scene* scene = box.owning_scene();
            if (scene == nullptr || scene->shutting_down) return;
            // A temporary character is needed to build the ability against; it lives just long
            // enough for the card to be dressed.
            auto* holder = scene->AddComponent<VirtualCharacter>(scene->create_entity());
            if (holder == nullptr) return;
            holder->init(kept ? kept.get() : &default_cat());
            std::unique_ptr<Ability> ability = CreateVirtualAbility(*holder, ability_definitions(), name, false);
            if (ability) DressAbilityCard(ability.get(), box.find_child("spell"));
            // The ability was created for this holder, so it is released before the holder's
            // entity is destroyed.
            ability.reset();
            holder->destroy_entity();
        };
        tip.ShowSecondary("kw_tooltip_" + std::to_string(++n), request);
    }
    for (const content::KeywordEntry& e : entries) {
        if (e.is_ability) continue;
        std::string name = e.name;
        // Aliases are followed before the duplicate test, so two names that lead to one entry give
        // a single box.
        const RukObject& definition = resolve_keyword(name);
        // The title and the icon turn negative separately: this asks the keyword entry for a
        // negative name, while `negative` below asks the icon for a negative frame. A keyword with
        // -2 stacks may thus have a negative title over its ordinary icon. The "_neg" key lets
        // both titles of one keyword appear together.
        const bool negative_title = e.stacks < 0 && present(definition, "name_stacks_neg");
        if (!first_use(negative_title ? name + "_neg" : name)) continue;
        const StatusIconInfo icon = get_status_icon(name, true);
        const bool negative = e.stacks < 0 && icon.negative_frame >= 0;
        const int32_t frame = negative ? icon.negative_frame : icon.frame;
        TooltipRequest request;
        request.clip = "KeywordTooltip";
        request.texts["stacks"] = u"";
        const RukObject& icon_frame = definition.child("icon_frame");
        // Icon frames count from 1 and the request's frames from 0, so icon frame 4 is sent as 3.
        // The entry's own icon_frame is used when the status icon has no frame, and 999 when
        // neither gives one.
        request.frames["status"] = frame >= 0 ? frame - 1
                                : icon_frame.type == RukObject::Type::Number ? icon_frame.int_value - 1
                                                                             : 999;
        const char* text_field = "tooltip";
        // The last field present wins, so "tooltip_stackless" beats "tooltip_stacks_singular", and
        // the signed variants below beat both.
        for (const char* better : {"tooltip_stacks_singular", "tooltip_stackless"})
            if (present(definition, better)) text_field = better;
        if (!negative && present(definition, "tooltip_stackless_pos")) text_field = "tooltip_stackless_pos";
        if (negative && present(definition, "tooltip_stackless_neg")) text_field = "tooltip_stackless_neg";
        const std::string text_key = text_of(definition, text_field);
        request.texts["itemname"] = localised(text_of(definition, negative_title ? "name_stacks_neg" : "name"));
        request.texts["desc"] = strings_database().do_replacements(localised(text_key));
        request.show_delay = delay;
        std::string lower = text_key;
        // The characters go in as unsigned because tolower is undefined for negative values other
        // than EOF, which bytes of non-ASCII text could be.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        // An empty key or "none" in any letter case means the keyword has nothing to explain. Its
        // name is already marked as used by now, so a later duplicate is skipped too.
        if (text_key.empty() || lower == "none") continue;
        tip.ShowSecondary("kw_tooltip_" + std::to_string(++n), request);
    }
}

// Gathers the character's passives and the auras affecting it into icons, merges equal ones, drops
// and sorts them, then asks for the elite buffs' boxes and after them one box per icon that has a
// text.
void do_status_tooltips(Character& c, ToolTip& tip) {
    if (hud_hidden_by_a_passive(c)) return;
    struct Entry {
        StatusIconInfo info;
        std::vector<Passive*> passives;
    };
    std::vector<Entry> entries;
    const bool spiky = c.definition->child("visually_spiky").get_bool_or(false);
    const auto gather = [&](Passive* p, StatusIconInfo info) {
        if (p == nullptr || p->removed) return;
        // Done before the drop and the sort below, so such an icon lands in group 11 whatever
        // group it came with, and is not dropped as one of group 12 or 5 would be.
        if (spiky && info.frame == 33) info.display_order = 11;
        if (info.frame < 0) return;
        // Gives the passive a group of its own, made from its id, so that it does not merge with
        // others: id 7 becomes group 10007. The group also ends the box's key, which keeps two
        // such icons of one type apart.
        if (info.merge_group == -1 || info.frame == 0) info.merge_group = int32_t(p->id) + 10000;
        for (Entry& have : entries)
            if (same_status_icon(have.info, info)) {
                // Counts add up with their signs, so 3 and -1 give 2. The other settings, such as
                // the percent sign, stay those of the entry gathered first, and one passive per
                // type is kept as a source of texts.
                have.info.stacks += info.stacks;
                const std::string kind = p->type_name();
                if (std::none_of(have.passives.begin(), have.passives.end(), [&](Passive* q) { return q->type_name() == kind; }))
                    have.passives.push_back(p);
                return;
            }
        entries.push_back({info, {p}});
    };
    c.for_each_passive([&](Passive* p) { gather(p, p->get_icon_info()); });
    c.for_each_affecting_aura([&](Passive* p) { gather(p, p->get_aura_icon_info(&c)); });
    // Must follow the merging, since group 5 is judged by the summed count: two passives of 1
    // stack with a threshold of 2 are kept as one icon showing 2.
    std::erase_if(entries, [](const Entry& e) { return dropped_from_status_lists(e.info); });
    // Stable, so icons of the same group stay in the order gathered, passives before auras.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.info.display_order < b.info.display_order; });
    // The set's order is the passives' own order in memory: only which one is tried first.
    for (Entry& e : entries) std::sort(e.passives.begin(), e.passives.end(), std::less<Passive*>());

    const auto& icon_frames = content::spawn_content().elite_buff_icon_frames;
    for (size_t i = 0; i < c.elite_buffs.size(); ++i) {
        // resolve_keyword may replace this key with an alias, so the icon frame is looked up by
        // the buff's own name. The index at the end of the box's key keeps two buffs that share an
        // entry apart.
        std::string key = "EliteBuff_" + c.elite_buffs[i];
        const RukObject& definition = resolve_keyword(key);
        const auto frame = icon_frames.find(c.elite_buffs[i]);
        TooltipRequest request;
        request.clip = "StatusTooltip";
        request.texts["itemname"] = localised(text_of(definition, "name"));
        request.texts["desc"] = localised(text_of(definition, "tooltip"));
        request.texts["stacks"] = u"";
        request.frames["status"] = (frame != icon_frames.end() ? frame->second : 0) - 1;
        tip.ShowSecondary("status_tooltip_" + key + std::to_string(i), request);
    }

    StringsDatabase& strings = strings_database();
    for (const Entry& e : entries) {
        const int32_t s = e.info.stacks;
        // Tries the merged passives in turn until one has an entry with a usable description; the
        // break after the request keeps it to one box per icon.
        for (Passive* p : e.passives) {
            std::string name = p->type_name();
            const RukObject& definition = resolve_keyword(name);
            if (!definition.exists()) continue;
            const char* d = "tooltip";
            const char* t = "name";
            // Each later match overrides the earlier ones, so the order of these lines is the
            // priority. At 1 stack with both "tooltip_stacks_singular" and "tooltip_stacks_pos"
            // present the latter wins, and "tooltip_stacks_pos_singular" would beat it. Zero
            // stacks count as positive.
            if (present(definition, "tooltip_stacks")) d = "tooltip_stacks";
            if (s == 1 && present(definition, "tooltip_stacks_singular")) d = "tooltip_stacks_singular";
            if (s >= 0 && present(definition, "tooltip_stacks_pos")) d = "tooltip_stacks_pos";
            if (s < 0 && present(definition, "tooltip_stacks_neg")) d = "tooltip_stacks_neg";
            if (s == 1 && present(definition, "tooltip_stacks_pos_singular")) d = "tooltip_stacks_pos_singular";
            if (s == -1 && present(definition, "tooltip_stacks_neg_singular")) d = "tooltip_stacks_neg_singular";
            Character* applier = p->IsStatus() ? static_cast<Status*>(p)->get_source() : nullptr;
            // Replaces whatever description the count chose. The title set here can still give way
            // to a signed name below.
            if (applier != nullptr && present(definition, "tooltip_reference_applier")) {
                d = "tooltip_reference_applier";
                t = "name_reference_applier";
            }
            if (s >= 0 && present(definition, "name_stacks_pos")) t = "name_stacks_pos";
            if (s < 0 && present(definition, "name_stacks_neg")) t = "name_stacks_neg";
            const std::string description = text_of(definition, d);
            if (description.empty() || description == "None") continue;
            // Set before the texts are looked up, and overwritten for each icon because the
            // database is shared. The count is widened to 64 bits before its sign is changed,
            // since the lowest 32-bit value has no positive counterpart.
            strings.set_static_replacement(u"{stacks}", decimal(s));
            strings.set_static_replacement(u"{-stacks}", decimal(-int64_t(s)));
            strings.set_static_replacement(u"{absstacks}", decimal(std::abs(int64_t(s))));
            if (applier != nullptr) {
                strings.set_static_replacement(u"{applier}", applier->shown_name);
                strings.set_static_replacement(u"{applier's}", applier->shown_name + u"'s");
            }
            const ShownStatusIcon shown = shown_status_icon(e.info);
            TooltipRequest request;
            request.clip = "StatusTooltip";
            request.texts["itemname"] = localised(text_of(definition, t));
            request.texts["desc"] = localised(description);
            // The box's number comes from `shown`, whose sign may have been dropped in favour of a
            // negative frame, while {stacks} in the text keeps the signed count.
            request.texts["stacks"] = shown.count_shows ? decimal(shown.count) + (e.info.show_percent ? u"%" : u"") : u"";
            request.frames["status"] = shown.frame - 1;
            tip.ShowSecondary("status_tooltip_" + name + std::to_string(e.info.merge_group), request);
            break;
        }
    }
}

TooltipRequest character_tooltip(Character& focus) {
    TooltipRequest request;
    request.clip = "ObjectTooltip";
    request.anchor = 8;
    const RukObject& data = *focus.definition;
    const std::string type = data.child("type").get_string_or("normal");
    // An object gets stats only when it acts like a fighter: not inanimate, taking turns now, and
    // with a basic attack whose damage is not 0. Other objects keep the plain "ObjectTooltip"
    // clip.
    const bool shows_stats = type != "object" ||
                             (!focus.inanimate && focus.TakesTurnsNow() &&
                              focus.basic_attack != nullptr && focus.basic_attack->damage_instance.amount != 0);
    constexpr int16_t kAllies = 1;
    const int16_t birds = int16_t(Faction::StrToFaction("birds"));
    // Birds are left out of the enemies here, so unless they are allied their box takes the
    // "_Neutral" clip.
    const bool enemy = focus.faction != birds && Faction::AreEnemies(kAllies, focus.faction);
    const bool allied = Faction::AreAllied(kAllies, focus.faction);
    if (shows_stats) {
        // The suffix below is added to either clip, so an enemy whose mana does not matter gets
        // "LightweightCharacterTooltip_Enemy", and an ally gets no suffix.
        request.clip = focus.mana_matters ? "CharacterTooltip" : "LightweightCharacterTooltip";
        if (enemy)
            request.clip += "_Enemy";
        else if (!allied)
            request.clip += "_Neutral";
        static constexpr std::pair<const char*, int> kStats[] = {{"strength", 0}, {"dexterity", 1}, {"constitution", 2},
                                                                 {"intelligence", 3}, {"speed", 4}, {"charisma", 5},
                                                                 {"luck", 6}};
        for (const auto& [field, index] : kStats) request.texts[field] = decimal(focus.stats[size_t(index)]);
        request.texts["hp"] = hud_hidden_by_a_passive(focus) ? std::u16string(u"???")
                                                           : decimal(focus.health) + u"/" + decimal(focus.max_health);
        request.texts["mana"] = decimal(std::max(0, focus.mana)) + u"/" + decimal(std::max(0, focus.max_mana));
        int32_t movement = 0;
        if (Ability* walk = focus.basic_move) {
            // The ability is refreshed before the character's movement is read, so the box does
            // not show a value from before the latest change. A character without a basic move
            // shows 0.
            walk->RefreshIfStale();
            movement = focus.movement;
        }
        request.texts["movement"] = decimal(movement);
        std::u16string damage = u"0";
        if (Ability* attack = focus.basic_attack) {
            attack->RefreshIfStale();
            damage = attack->GetDamageString(false);
        }
        // Comes after the attack's own damage text so that it replaces it.
        if (data.child("graphics").child("show_infinity_damage_warning").get_bool_or(false)) damage = u"\u221E";
        request.texts["damage"] = damage;
        // The last matching line wins: an allied boss gets 3, not 2, while an allied cat matches
        // none and stays at 0.
        int32_t icon = 0;
        if (type == "normal" || enemy) icon = 1;
        if (type == "small") icon = 1;
        if (type == "boss") icon = 2;
        if (type != "cat" && allied) icon = 3;
        request.frames["allyicon"] = icon;
        // An ally wears its cat's colours in the box: its own, or those of the cat that made it.
        if (allied) {
            const auto cat_of = [](const Character* c) {
                return c != nullptr && c->is_player_cat && c->cat != nullptr ? c->cat_parts : nullptr;
            };
            // The character's own cat comes first, and its maker's cat is tried only when it has
            // none. The owner set here takes the box away when that component goes, which matters
            // because the callback below holds a plain pointer to the material.
            cats::CatParts* parts = cat_of(&focus);
            if (parts != nullptr) {
                request.owner = ComponentHandle(parts);
                request.has_owner = true;
            } else if (Character* maker = focus.spawner.get(); (parts = cat_of(maker)) != nullptr) {
                request.owner = ComponentHandle(maker);
                request.has_owner = true;
            }
            if (Material* fur = parts ? parts->palette_material : nullptr)
                request.on_create = [fur](Renderer& box) {
                    // The cast gives null when the clip has no such child or it is no container,
                    // and the icon then keeps its own colours.
                    if (auto* ally_icon = dynamic_cast<swf::DisplayObjectContainer*>(box.find_child("allyicon")))
                        ally_icon->material_override = fur;
                };
        }
    }
    request.texts["itemname"] = focus.shown_name;
    StringsDatabase& strings = strings_database();
    // The partner's name for the texts that speak of it.
    focus.for_each_passive([&](Passive* p) {
        // This and {SpawnedBy} below must be set before the description is looked up at the end.
        if (p->type_id() != passives::Buddy::kTypeId) return;
        if (const Character* buddy = static_cast<passives::Buddy*>(p)->buddy.get())
            strings.set_static_replacement(u"{buddyname}", buddy->shown_name);
    });
    const Character* spawner = focus.spawner.get();
    strings.set_static_replacement(u"{SpawnedBy}", spawner ? spawner->shown_name : localised("NO_CHARACTER_NAME"));
    request.texts["desc"] = focus.tooltip.empty() ? std::u16string() : localised(focus.tooltip);
    request.show_delay = 1.0;
    request.reset_time = 0.1;
    return request;
}

namespace {

// The rectangle on the virtual screen (left, right, top, bottom) that the cell covers under the
// battle's camera, with what stands on it; empty without a camera.
std::array<double, 4> inspected_cell_on_screen(Component& from, iVec2D cell, const Character* focus) {
    Scene* scene = from.owning_scene();
    const Camera* camera = scene != nullptr ? Camera::find_main(scene) : nullptr;
    if (camera == nullptr) return {0, 0, 0, 0};
    // Starts inside out, so the first point taken sets all four edges.
    std::array<double, 4> r{1e300, -1e300, 1e300, -1e300};
    const auto take = [&](const Vec3D& world) {
        const Vec2D p = camera->world_to_screen(iso_project(world));
        r = {std::min(r[0], p.x), std::max(r[1], p.x), std::min(r[2], p.y), std::max(r[3], p.y)};
    };
    // The projection turns the square cell into a slanted shape, so its four ground corners are
    // taken and the result is the upright rectangle around them. The cell's y runs along the
    // world's z.
    for (const double dx : {0.0, 1.0})
        for (const double dz : {0.0, 1.0}) take({cell.x + dx, 0.0, cell.y + dz});
    // The character standing there rises above its cell: up to where its floating icons sit.
    if (focus != nullptr) take(focus->FloaterAnchorPosition());
    return r;
}

void place_clear_of(TooltipRequest& request, const std::array<double, 4>& cell) {
    // An empty rectangle, as returned without a camera, leaves the request's own anchor in place,
    // and with it the default position at the mouse.
    if (cell[1] <= cell[0]) return;
    // Beside it on the side with more room, level with its middle: a box fits in the half of the
    // screen that side leaves, so holding it on screen only ever moves it up or down.
    constexpr double kGap = 12.0;
    const double middle_x = 0.5 * (cell[0] + cell[1]);
    // 640 is the middle of the 1280-wide virtual screen. A cell from 300 to 380 across and 200 to
    // 260 down has its middle at 340, so the box's left middle goes to (392, 230); one from 900 to
    // 980 puts the box's right middle at x 888.
    const bool right = middle_x < 640.0;
    request.anchor = right ? 4 : 6;
    request.anchor_x = right ? cell[1] + kGap : cell[0] - kGap;
    request.anchor_y = 0.5 * (cell[2] + cell[3]);
    // The side boxes beside it keep clear of the cell too.
    request.keep_clear = cell;
}

}  // namespace

void show_inspection_tooltips(Component& from, ToolTip& tip, Character* focus, bool cell_on_grid, iVec2D cell) {
    bool main_asked = false;
    // The boxes open beside the character being looked at and its cell (the pointer may rest on
    // its picture over another cell), or beside the aimed cell, never over them.
    const std::array<double, 4> aimed = focus != nullptr ? inspected_cell_on_screen(from, focus->position(), focus)
                                        : cell_on_grid   ? inspected_cell_on_screen(from, cell, nullptr)
                                                         : std::array<double, 4>{0, 0, 0, 0};
    if (focus != nullptr) {
        // The main box is asked for before the side boxes, which the builders called below
        // require.
        TooltipRequest request = character_tooltip(*focus);
        place_clear_of(request, aimed);
        // The id in the key tells one character's box from another's when the pointer moves
        // between them.
        tip.Show("character" + std::to_string(focus->id), request);
        main_asked = true;
        if (focus->keyword_tooltips != nullptr) {
            std::vector<content::KeywordEntry> keywords;
            content::SpawnDatabase::CollectKeywords(*focus->keyword_tooltips, keywords, false, nullptr);
            ShowSecondaryKeywordTooltips(tip, keywords, focus->cat, 0.0);
        }
        do_status_tooltips(*focus, tip);
    }
    const TacticsGrid* grid = from.FindSceneComponent<TacticsGrid>();
    if (grid == nullptr || !cell_on_grid) return;
    TacticsTile* tile = nullptr;
    // A trap is preferred to the ground beneath it, but only when it can be seen and has a
    // description, so a hidden trap does not give itself away here.
    if (TacticsTile* trap = grid->tile_at(cell, TacticsLayer::Traps)) {
        const Renderer* look = trap->GetComponent<Renderer>();
        if (look != nullptr && look->alpha > 0.0 && !trap->desc_key.empty()) tile = trap;
    }
    if (tile == nullptr)
        for (TacticsTile* t : grid->tiles_at(cell, TacticsLayer::Tiles))
            if (t != nullptr && !t->desc_key.empty()) {
                tile = t;
                break;
            }
    if (tile == nullptr) return;
    TooltipRequest request;
    request.clip = "ObjectTooltip";
    request.anchor = 8;
    request.texts["itemname"] = localised(tile->name_key);
    request.texts["desc"] = localised(tile->desc_key);
    request.show_delay = 1.0;
    request.reset_time = 0.0;
    const std::string key = "tile" + std::to_string(tile->id);
    place_clear_of(request, aimed);
    // Beside a character's box the tile becomes a side box with no delay of its own. Alone it is
    // the main box and waits its full second.
    if (main_asked) {
        request.show_delay = 0.0;
        tip.ShowSecondary(key, request);
    } else {
        tip.Show(key, request);
    }
}

}  // namespace brennic::battleui
