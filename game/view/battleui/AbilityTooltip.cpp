/*
 * Turns the selected or hovered button into tooltip boxes, and builds the boxes of items, injuries
 * and classes. In each update AbilityTooltip finds the ToolTip and the ButtonManager, picks one
 * button and reads its description, label and tooltip_kind to choose the main box; keyword, injury
 * or class boxes are then added beside it. The main box is asked for with Show and side boxes with
 * ShowSecondary, each under a string key made from what it explains. A button's tooltip_data is
 * untyped, so its kind must be checked before it is read as a definition or as a cat.
 */
#include "game/view/battleui/AbilityTooltip.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/ComponentSystem/Scene.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatStats.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/view/battleui/TooltipBuilders.h"
#include "game/view/dialogue/TutorialEvents.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::battleui {

namespace {

// A field's text when it is a string, number or boolean, else empty.
std::string text_field(const RukObject& o, const char* name) {
    const RukObject& v = o.child(name);
    switch (v.type) {
        case RukObject::Type::String:
        case RukObject::Type::Number:
        case RukObject::Type::Bool: return v.get_string_or("");
        default: return {};
    }
}

// Each 16-bit character cut to its low byte, as the box keys carry titles.
std::string narrow(const std::u16string& s) {
    // U+0141, for example, becomes 0x41, the letter A. Titles that differ only in their high bytes
    // therefore narrow to the same text; ASCII passes through unchanged.
    std::string out;
    out.reserve(s.size());
    for (char16_t ch : s) out.push_back(static_cast<char>(ch & 0xFF));
    return out;
}

// The ToolTip is reached through the director of the component that asks.
ToolTip* tooltip_of(const Component& c) { return c.director != nullptr ? ToolTip::of(*c.director) : nullptr; }

// A manager in the component's own scene wins; the director's shared scene is asked only when
// there is none. The result is null when neither has one.
ButtonManager* manager_of(const Component& c) {
    if (ButtonManager* m = c.FindSceneComponent<ButtonManager>()) return m;
    Scene* shared = c.director != nullptr ? c.director->shared_scene : nullptr;
    return shared != nullptr ? static_cast<ButtonManager*>(shared->first_of_type(ButtonManager::kTypeId)) : nullptr;
}

const cats::CatData* first_cat(const Button& b) { return b.tooltip_cats.empty() ? nullptr : b.tooltip_cats.front(); }

// The cast holds only for buttons whose data is a definition, so callers test for kAbility or
// kPassive first. The stat kinds keep a CatData behind the same pointer. No data gives the shared
// null object, which callers can read like any other.
const RukObject& definition_of(const Button& b) {
    return b.tooltip_data != nullptr ? *static_cast<const RukObject*>(b.tooltip_data) : RukObject::shared_null;
}

}  // namespace

// The table is indexed by distance from kFirstStat: 2003 gives entry 3, "int". It must hold one
// name for each kind up to kLastStat, seven for 2000 to 2006. A kind outside that range gives
// null, which update takes as "no injuries to explain".
const char* AbilityTooltip::stat_of_kind(int32_t kind) {
    static constexpr const char* kStats[] = {"str", "dex", "con", "int", "cha", "spd", "lck"};
    return kind >= kFirstStat && kind <= kLastStat ? kStats[kind - kFirstStat] : nullptr;
}

void AbilityTooltip::update() {
    ToolTip* tip = tooltip_of(*this);
    ButtonManager* manager = manager_of(*this);
    if (tip == nullptr || manager == nullptr) return;
    // A selected button wins over the one under the pointer, so the boxes stay with the choice
    // while the pointer moves elsewhere.
    Button* b = manager->selected_button();
    // A button that cannot be pressed (a locked card, a collar that only shows) still explains.
    if (b == nullptr) b = manager->button_under_mouse(true, true);
    if (b == nullptr) return;
    const std::u16string text = b->description;
    const bool explains_definition = b->tooltip_kind == kAbility || b->tooltip_kind == kPassive;
    // The label is part of the key as well as the id, so a button that is reused with a new title
    // asks for a box under a new key.
    const std::string key_tail = std::to_string(b->id) + narrow(b->label);
    if (text.empty()) {
        // No text of its own: an ability or passive still explains its keywords, beside a box
        // that draws nothing.
        if (!explains_definition) return;
        const std::vector<content::KeywordEntry> entries = content::SpawnDatabase::GetKeywords(definition_of(*b));
        if (entries.empty()) return;
        TooltipRequest request;
        request.clip = "None";
        request.allow_below = false;
        request.margin_x = 100.0;
        tip->Show("empty" + key_tail, request);
        ShowSecondaryKeywordTooltips(*tip, entries, first_cat(*b), 0.5);
        return;
    }
    // This branch shows no main box, yet the steps after it still run: the button's callback, its
    // keywords and its injuries.
    if (b->label == u"mutation_tooltip") {
        // The screen asks for the mutation boxes itself.
    } else if (text == u"class_tooltip") {
        // For a class button the description is just the marker and the label carries the class's
        // name, which is looked up in the class table.
        ShowCatClassTooltip(*tip, narrow(b->label));
    } else {
        TooltipRequest request;
        request.clip = "InventoryTooltip";
        request.anchor = 8;
        request.texts["itemname"] = b->label;
        request.texts["desc"] = text;
        tip->Show("spell" + key_tail, request);
        // The event waits for the main box to be visible, so a tutorial does not count a passive
        // as hovered before its box can be read. It is sent again in later updates while that
        // stays true.
        if (tip->IsMainBoxVisible() && b->tooltip_kind == kPassive && director != nullptr)
            director->DispatchEvent(dialogue::events::TutorialNotify, "hovered_passive");
    }
    // Reached only by buttons with a description; one with an empty text has returned above, so
    // its callback is not run.
    if (b->tooltip_callback) b->tooltip_callback();
    if (explains_definition)
        ShowSecondaryKeywordTooltips(*tip, content::SpawnDatabase::GetKeywords(definition_of(*b)), first_cat(*b), 0.5);
    // For a stat kind tooltip_data points to the cat, not to a definition. A null cat is accepted
    // and shows nothing.
    if (const char* stat = stat_of_kind(b->tooltip_kind))
        ShowInjuryTooltips(*tip, stat, static_cast<const cats::CatData*>(b->tooltip_data));
}

std::u16string SetBonusTitle(const std::string& bonus) {
    const std::string title = text_field(cats::cat_content().item_setbonuses.child(bonus), "name");
    return localised(title.empty() ? "Set Bonus!" : title);
}

// The main box comes first, then the side boxes in a fixed order: quest hint, set bonuses, wear,
// keywords. A null item shows nothing. The set bonuses are the caller's choice; this code does not
// work out which ones the item takes part in.
void ShowItemTooltips(ToolTip& tip, const items::Equipment* item, const std::vector<std::string>& set_bonuses) {
    if (item == nullptr) return;
    const RukObject& definition = cats::cat_content().items.child(item->name);
    TooltipRequest main;
    main.clip = "InventoryTooltip";
    main.anchor = 8;
    main.texts["itemname"] = content::SpawnDatabase::ItemName(item);
    main.texts["desc"] = content::SpawnDatabase::ItemTooltip(*item);
    tip.Show("item" + std::to_string(item->id), main);

    // Side boxes share this form: title and text are string keys to be localised, the frame picks
    // the status picture, and the count is blanked because these notes have none.
    const auto keyword_box = [](const std::string& title, const std::string& text, int32_t frame) {
        TooltipRequest request;
        request.clip = "KeywordTooltip";
        request.texts["itemname"] = localised(title);
        request.texts["desc"] = localised(text);
        request.texts["stacks"] = u"";
        request.frames["status"] = frame;
        return request;
    };
    // A quest it cannot be finished for yet.
    if (item->IsQuestItem()) {
        const std::string flag = text_field(definition, "hint_prerequisite_flag");
        director::QuilDirector* campaign = tip.director != nullptr ? director::QuilDirector::live(*tip.director) : nullptr;
        // The flag names a boolean in the campaign's save. The hint needs a named flag, a running
        // campaign and a flag that is not set yet; outside a campaign a quest item gets no hint.
        if (!flag.empty() && campaign != nullptr && !campaign->save.GetBoolProperty(flag))
            tip.ShowSecondary("prereq", keyword_box("TOOLTIP_HINT_UNCOMPLETABLE_QUEST_LABEL",
                                                    "TOOLTIP_HINT_UNCOMPLETABLE_QUEST_DESC", 0));
    }
    for (const std::string& bonus : set_bonuses) {
        TooltipRequest request;
        request.clip = "InventoryTooltip";
        request.texts["itemname"] = SetBonusTitle(bonus);
        request.texts["desc"] = content::SpawnDatabase::SetBonusDescription(bonus);
        tip.ShowSecondary("sb_" + bonus, request);
    }
    // The two worn states share a header and a picture and differ in their text alone. Since an
    // item has one state, the three cases can share the key "condition".
    switch (item->storage_state) {
        case content::SpawnDatabase::kWornState:
            tip.ShowSecondary("condition", keyword_box("ITEM_WORN_TOOLTIP_HEADER", "ITEM_WORN_TOOLTIP", 159));
            break;
        case content::SpawnDatabase::kWornLateState:
            tip.ShowSecondary("condition", keyword_box("ITEM_WORN_TOOLTIP_HEADER", "ITEM_WORN_TOOLTIP2", 159));
            break;
        case content::SpawnDatabase::kBrokenState:
            tip.ShowSecondary("condition", keyword_box("ITEM_BROKEN_TOOLTIP_HEADER", "ITEM_BROKEN_TOOLTIP", 160));
            break;
        default: break;
    }
    std::vector<content::KeywordEntry> entries = content::SpawnDatabase::GetItemKeywords(*item);
    // An item that gives an ability explains that ability's keywords after its own. A name the
    // ability table does not hold adds none.
    if (const std::string ability = text_field(definition, "ability"); !ability.empty()) {
        const RukObject& abilities = ability_definitions();
        if (abilities.contains(ability)) {
            const std::vector<content::KeywordEntry> more = content::SpawnDatabase::GetKeywords(abilities.child(ability));
            entries.insert(entries.end(), more.begin(), more.end());
        }
    }
    ShowSecondaryKeywordTooltips(tip, entries, nullptr, 0.5);
}

// Walks the injury table rather than the cat: an entry gets a box if the cat has that injury at
// least once and the entry's stats mention the asked stat. The text lists the entry's whole stat
// change, not just the asked stat. A null cat shows nothing.
void ShowInjuryTooltips(ToolTip& tip, const std::string& stat, const cats::CatData* cat) {
    if (cat == nullptr) return;
    const RukObject& root = cats::cat_content().injuries;
    const auto show = [&](const RukObject& entry) {
        const RukObject& id_field = entry.child("id");
        if (id_field.type != RukObject::Type::Number) return;
        const int64_t id = id_field.int_value;
        // The cat counts sixteen injuries; an id past them is not one it can carry.
        if (id < 0 || id >= static_cast<int64_t>(cat->injury_counts.size())) return;
        const int32_t count = cat->injury_counts[static_cast<size_t>(id)];
        const RukObject& stats = entry.child("stats");
        if (count <= 0 || stats.type != RukObject::Type::Object || !stats.contains(stat)) return;
        TooltipRequest request;
        request.clip = "KeywordTooltip";
        // The picture follows from the id: injury 0 is frame 199, injury 3 is frame 202.
        request.frames["status"] = static_cast<int32_t>(id) + 199;
        request.texts["stacks"] = u"";
        request.texts["itemname"] = localised(text_field(entry, "text")) + u" x" + utf8_to_wide(std::to_string(count));
        // Stats the entry does not name load as 0. The change is scaled by the count, so an injury
        // of -1 carried twice reads as -2, matching the "x2" in the title.
        request.texts["desc"] = cats::CatStats::load(stats, cats::CatStats::all(0)).Scaled(count).ToText(u", ");
        tip.ShowSecondary("injury_tooltip_" + std::to_string(id), request);
    };
    // The table may be a list, an object of named entries or a single entry; all three go through
    // the same checks.
    switch (root.type) {
        case RukObject::Type::Object:
        case RukObject::Type::Array:
            for (const RukObject& entry : root) show(entry);
            break;
        case RukObject::Type::Null: break;
        default: show(root);
    }
}

namespace {

// The clip of the class's completion box: the first field of "completion_checkmark_ui" one of
// whose chapters the class has completed; empty when it has completed none.
std::string completion_mark_clip(const director::GlobalProgressionData& progress, const std::string& class_name) {
    // The order of the table's fields decides: the search stops at the first field with a
    // completed chapter, so fields placed earlier win when several qualify. A field may hold one
    // chapter name or an array of them. A record with a count of 0 does not count as completed.
    const RukObject& table = content::spawn_content().chapter_id_enum.child("completion_checkmark_ui");
    if (table.type != RukObject::Type::Object) return {};
    const auto completed = [&](const RukObject& chapter) {
        const director::GlobalProgressionData::CompletionRecord* record =
            progress.FindCompletionRecord(class_name, chapter.get_string_or(""));
        return record != nullptr && record->count > 0;
    };
    for (const RukObject& field : table) {
        if (field.type == RukObject::Type::Array) {
            for (const RukObject& chapter : field)
                if (completed(chapter)) return field.name;
        } else if (completed(field)) {
            return field.name;
        }
    }
    return {};
}

// Each chapter's mark in the box: "incomplete", or the chapter's own frame with the best
// difficulty and whether a party of one class or a single cat completed it.
void draw_completion_marks(Renderer& box, const director::GlobalProgressionData& progress, const std::string& class_name) {
    auto* root = box.get_container();
    if (root == nullptr) return;
    for (const std::string& chapter : content::spawn_content().chapter_names) {
        // A negative frame means the clip has not been put on its timeline yet, and its children
        // could not be found; this places it first.
        if (auto* clip = dynamic_cast<swf::MovieClip*>(root); clip != nullptr && clip->current_frame < 0) clip->onParentFrame();
        auto* mark = dynamic_cast<swf::MovieClip*>(root->getChildByPath(chapter));
        if (mark == nullptr) continue;
        const director::GlobalProgressionData::CompletionRecord* record = progress.FindCompletionRecord(class_name, chapter);
        if (record == nullptr || record->count <= 0) {
            mark->gotoAndStopLabel("incomplete");
            continue;
        }
        mark->gotoAndStopLabel(chapter);
        // The record keeps two bests, and the higher one picks the frame.
        if (auto* difficulty = dynamic_cast<swf::MovieClip*>(mark->findChild("difficulty")))
            difficulty->gotoAndStop(std::max(record->best[0], record->best[1]));
        if (auto* extra = dynamic_cast<swf::MovieClip*>(mark->findChild("extra"))) {
            // The later label wins: a class with both kinds of completion ends on "solocat".
            extra->gotoAndStopLabel("none");
            if (record->monoclass_completions > 0) extra->gotoAndStopLabel("monoclass");
            if (record->solocat_completions > 0) extra->gotoAndStopLabel("solocat");
        }
    }
}

}  // namespace

void ShowCatClassTooltip(ToolTip& tip, const std::string& class_name) {
    const RukObject& definition = cats::cat_content().classes.child(class_name);
    const RukObject& meta = definition.child("meta");
    const auto meta_text = [&](const char* field) {
        const std::string key = text_field(meta, field);
        return localised(key.empty() ? "???" : key);
    };
    TooltipRequest request;
    request.clip = "InventoryTooltip";
    request.anchor = 8;
    request.texts["itemname"] = meta_text("name");
    std::u16string desc = meta_text("description");
    const RukObject& mods = definition.child("stat_mods");
    if (mods.type == RukObject::Type::Object && mods.child_count() > 0) {
        // Builds one line of changes separated by commas. Negative numbers bring their own sign,
        // so only positive ones get a plus: str 2 and dex -1 give "+2 [img:str], -1 [img:dex]".
        // The line then goes through the strings database as the description's last line.
        std::u16string s;
        for (const RukObject& mod : mods) {
            if (!s.empty()) s += u", ";
            const int64_t value = mod.get_int_or(0);
            if (value > 0) s += u"+";
            s += utf8_to_wide(mod.get_string_or("")) + u" [img:" + utf8_to_wide(mod.name) + u"]";
        }
        desc += u"\n" + strings_database().do_replacements(strings_database().lookup(narrow(s), true));
    }
    request.texts["desc"] = desc;
    tip.Show("class_" + class_name, request);

    director::QuilDirector* campaign = tip.director != nullptr ? director::QuilDirector::live(*tip.director) : nullptr;
    director::GlobalProgressionData* progress = campaign != nullptr ? campaign->progression : nullptr;
    // The completion box needs a campaign with progress and at least one completed chapter that
    // the table lists; otherwise the class shows its main box alone.
    if (progress == nullptr) return;
    TooltipRequest marks;
    marks.clip = completion_mark_clip(*progress, class_name);
    if (marks.clip.empty()) return;
    // on_create may run after this function has returned, so it holds a handle and draws nothing
    // if the progress is gone by then.
    const PooledHandle<director::GlobalProgressionData> kept(progress);
    marks.on_create = [kept, class_name](Renderer& box) {
        if (const director::GlobalProgressionData* p = kept.get()) draw_completion_marks(box, *p, class_name);
    };
    tip.ShowSecondary("class_completion_" + class_name, std::move(marks));
}

}  // namespace brennic::battleui
