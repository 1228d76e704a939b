// How far the campaign has come, beside the main sidebar of the pause panels at home and on a
// run: the class collars, the house bosses met and beaten, and a small map of the areas with
// their best completion. Only read: nothing here changes the campaign.
#include <algorithm>
#include <set>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/pause/PauseMenu.h"
#include "util/text/StringsDatabase.h"

namespace brennic::pause {

namespace {

using director::GlobalProgressionData;
using director::QuilDirector;

// Gives null both for null and for an object of another class, so lookups can be nested and tested
// once at the end.
swf::MovieClip* as_clip(swf::DisplayObject* o) { return dynamic_cast<swf::MovieClip*>(o); }

void hide(swf::DisplayObject* o) {
    // Clears the visible bit and leaves the other flags. The complement is computed as an int,
    // hence the cast back to the width of the flags.
    if (o != nullptr) o->display_flags &= static_cast<uint8_t>(~swf::kVisible);
}
void show(swf::DisplayObject* o, bool visible) {
    if (o == nullptr) return;
    if (visible)
        o->display_flags |= swf::kVisible;
    else
        hide(o);
}

// Empties the clip's display list and forgets its frame, so that the frame it goes to next is
// built afresh, and stops it there.
void rebuild_at(swf::MovieClip* clip, int32_t frame) {
    if (clip == nullptr) return;
    clip->removeAllChildren();
    clip->current_frame = -1;
    // Negative frames become 0: a panel with no collars asks for frame -1 and gets the first one.
    clip->gotoAndStop(std::max(0, frame));
}

// Null for a missing parent, for a parent that holds no children and for an unknown name. That
// lets calls be chained, as with the "current" mark inside an area of the map.
swf::DisplayObject* child_of(swf::DisplayObject* parent, const std::string& name) {
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(parent);
    return container != nullptr ? container->getChildByName(name) : nullptr;
}

// Prefers the content loaded for this campaign and falls back to the shared one. The result is a
// reference, so callers read it in place and do not own it.
const content::SpawnContent& spawn_content_of(QuilDirector* campaign) {
    if (campaign != nullptr && campaign->content)
        if (const auto* spawn = campaign->content->get<content::SpawnContent>()) return *spawn;
    return content::spawn_content();
}

}  // namespace

// The parts both panels share: the collars of the given classes, and the map.
void PauseMenu::show_completion_hints(const std::vector<std::string>& collar_classes, bool adventure) {
    // The collars explain their classes when pointed at.
    GetOrAddComponent<battleui::AbilityTooltip>();
    // A live renderer can only come from a panel, so once r is known to be set, panel is used
    // below without another test.
    QuilDirector* campaign = director != nullptr ? QuilDirector::live(*director) : nullptr;
    Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
    if (campaign == nullptr || r == nullptr) return;
    const GlobalProgressionData* progress = campaign->progression;
    const RukObject& hints = spawn_content_of(campaign).chapter_id_enum.child("pause_menu_completion_hints");
    swf::MovieClip* root = r->get_movieclip();

    // The classes still on the run (the adventure's collars of the others are dimmed).
    std::set<std::string> on_run;
    // Read from the current party, while SetupAdventureCompletionHints() builds its collars from
    // the starting party. A class whose last cat is gone therefore still has a collar, but a
    // dimmed one.
    if (adventure && campaign->cat_database != nullptr)
        for (int64_t cat_id : campaign->party)
            if (const cats::CatData* cat = campaign->cat_database->GetCat(cat_id)) on_run.insert(cat->class_name);

    swf::MovieClip* collars = as_clip(r->find_child("collars"));
    // Frame n lays out n + 1 collars: three classes go to frame 2, which should hold collar0,
    // collar1 and collar2. The clip is rebuilt before the slots are looked up, because the lookup
    // must find the children of the new frame.
    rebuild_at(collars, static_cast<int32_t>(collar_classes.size()) - 1);
    for (size_t i = 0; i < collar_classes.size(); ++i) {
        const std::string name = "collar" + std::to_string(i);
        swf::MovieClip* slot = as_clip(child_of(collars, name));
        // The slot changes frame before its inner "collar" is looked up, so the class label is set
        // on the clip that the dimmed frame shows.
        if (adventure && slot != nullptr && on_run.count(collar_classes[i]) == 0) slot->gotoAndStop(1);
        if (swf::MovieClip* collar = as_clip(child_of(slot, "collar"))) collar->gotoAndStopLabel(collar_classes[i]);
        panel->set_button_label(name, u"class_tooltip", utf8_to_wide(collar_classes[i]));
    }

    // Turns an area's name into the save property listed for it in the hints and reads that,
    // giving 0 both for an area that is not listed and for a property that is not set.
    auto area_property = [&](const char* area) {
        const RukObject& key = hints.child("map_areas").child(area);
        return key.exists() ? campaign->save.GetIntProperty(key.get_string_or(""), 0) : 0;
    };
    swf::MovieClip* map = as_clip(r->find_child("map"));
    // The furthest area decides the map's frame. With both "lab" and "desert" set the lab wins and
    // gives 3; with the desert alone it is 2, otherwise 1. As with the collars, this precedes the
    // search for the areas' clips.
    rebuild_at(map, area_property("lab") != 0 ? 3 : area_property("desert") != 0 ? 2 : 1);
    for (const RukObject& field : hints.child("map_areas")) {
        const std::string& area = field.name;
        // "nuke" is a child of the panel's root, the other areas are children of the map, so the
        // two are searched in different places.
        swf::DisplayObject* clip = area == "nuke" ? child_of(root, area) : child_of(map, area);
        if (clip == nullptr) continue;
        show(child_of(clip, "current"), adventure && area == campaign->chapter_id);
        const std::string property = field.get_string_or("");
        // A property of zero hides the whole clip, its "current" mark included, and skips the
        // completion frame.
        if (campaign->save.GetIntProperty(property, 0) == 0) {
            hide(clip);
            continue;
        }
        const GlobalProgressionData::CompletionRecord* record =
            progress != nullptr ? progress->FindCompletionRecord("any", area) : nullptr;
        // The better of the two best values picks the frame, one higher than the value: bests of 0
        // and 2 go to frame 3. Without a record the value is -1, which gives frame 0.
        const int32_t best = record != nullptr ? std::max(record->best[0], record->best[1]) : -1;
        if (swf::MovieClip* c = as_clip(clip)) c->gotoAndStop(best + 1);
    }
    // On a run the home mark is hidden whatever the loop above did with it.
    if (adventure) hide(child_of(child_of(map, "home"), "current"));
}

// The collars come from the unlocked classes and are passed on in that order. The house bosses are
// added afterwards and exist on this panel alone.
void PauseMenu::SetupHouseCompletionHints() {
    QuilDirector* campaign = director != nullptr ? QuilDirector::live(*director) : nullptr;
    Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
    if (campaign == nullptr || r == nullptr) return;
    const GlobalProgressionData* progress = campaign->progression;
    const content::SpawnContent& spawn = spawn_content_of(campaign);

    std::vector<std::string> classes = campaign->save.GetUnlockedClasses(false);
    // "Colorless" is taken out first and put back at the end only if one of the listed checkmarks
    // has a completion by it, so it appears at most once and as the last collar.
    classes.erase(std::remove(classes.begin(), classes.end(), std::string("Colorless")), classes.end());
    for (const RukObject& checkmark : spawn.chapter_id_enum.child("pause_menu_completion_hints").child("major_class_checkmarks")) {
        const GlobalProgressionData::CompletionRecord* record =
            progress != nullptr ? progress->FindCompletionRecord("Colorless", checkmark.get_string_or("")) : nullptr;
        if (record != nullptr && record->count > 0) {
            classes.push_back("Colorless");
            break;
        }
    }
    show_completion_hints(classes, false);

    for (const RukObject& entry : spawn.house_boss_info) {
        const std::string& name = entry.name;
        const int32_t act = entry.child("act").get_int_or(0), index = entry.child("index").get_int_or(0);
        // Without progression data the result counts as -1 and the boss as not met, which hides
        // its button.
        const int32_t result = progress != nullptr ? progress->HouseBossResult(act, index) : -1;
        const bool met = progress != nullptr && progress->HouseBossMet(name);
        // A boss stays visible if it has a result or has merely been met; the latter shows as
        // "undefeated".
        if (result < 0 && !met) {
            panel->hide_button(name);
            continue;
        }
        // The label is built from the number, so a result of 2 asks for "2defeated". The clip
        // needs a label for each result that can occur.
        if (swf::MovieClip* clip = as_clip(r->find_child(name)))
            clip->gotoAndStopLabel(result < 0 ? std::string("undefeated") : std::to_string(result) + "defeated");
    }
}

void PauseMenu::SetupAdventureCompletionHints() {
    QuilDirector* campaign = director != nullptr ? QuilDirector::live(*director) : nullptr;
    if (campaign == nullptr) return;
    // The set removes repeated classes and sorts them by name: four starting cats of three classes
    // give three collars, in alphabetical order and not in party order.
    std::set<std::string> classes;
    if (campaign->cat_database != nullptr)
        for (int64_t cat_id : campaign->starting_party)
            if (const cats::CatData* cat = campaign->cat_database->GetCat(cat_id)) classes.insert(cat->class_name);
    show_completion_hints(std::vector<std::string>(classes.begin(), classes.end()), true);
}

}  // namespace brennic::pause
