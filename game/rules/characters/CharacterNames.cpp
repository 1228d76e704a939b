// The name a character shows, built from its name key with placeholders (its cat's name, its
// number, the organ's name, its spawner's name), the cat-name placeholders other texts use while
// the character is described, and the frame of its portrait box in the status menu.
#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::characters {

namespace {

// The organ's name as the player gave it, markup escaped; empty in a battle fought for no adventure.
std::u16string organ_name_text(Director* engine) {
    director::QuilDirector* campaign = engine ? director::QuilDirector::live(*engine) : nullptr;
    if (!campaign || !campaign->progression) return {};
    return utf8_to_wide(escape_markup(campaign->progression->organ_name));
}

}  // namespace

void Character::RefreshDisplayName() {
    Character* by = spawner.get();
    if (by) by->RefreshDisplayName();
    StringsDatabase& db = strings_database();
    // The placeholders hold for this name only, nested texts included: the table of static
    // replacements is shared by every director, and those of other threads name theirs at once.
    StringReplacements names;
    if (cat) names.replacements[u"{Catname}"] = cat->GetDisplayName(false);
    names.replacements[u"{stacy_number}"] = utf8_to_wide(std::to_string(name_number));
    names.replacements[u"{organname}"] = organ_name_text(director);
    names.replacements[u"{SpawnedBy}"] =
        by ? by->shown_name : db.do_replacements(db.lookup("NO_CHARACTER_NAME", true));
    ScopedReplacements scope(names);
    std::u16string prefix;
    if (is_champion) prefix = elite_buff_count <= 0 ? u"[img:champion] " : u"[img:elite] ";
    // A character without a name key in the tables shows the key itself.
    const std::string key = display_name.empty() ? std::string("???") : display_name;
    shown_name = prefix + db.do_replacements(db.has_key(key) ? db.lookup(key, true) : utf8_to_wide(key));
}

void Character::SetNameReplacements() {
    if (cat) {
        set_cat_text_replacements(*cat, "");
        return;
    }
    set_unknown_cat_text_replacements();
    StringsDatabase& db = strings_database();
    for (const char16_t* token : {u"{Catname}", u"{catname}"}) db.set_static_replacement(token, shown_name);
    for (const char16_t* token : {u"{Catname's}", u"{catname's}"}) db.set_static_replacement(token, shown_name + u"'s");
}

std::string Character::GetStatusFrameName() {
    const std::string side = facing == iVec2D{1, 0} || facing == iVec2D{0, 1} ? "B" : "F";
    std::string size = "1";
    if (kind == CharacterKind::small) size = "sm";
    if (grid_object && grid_object->size == 2.0) size = "2";
    if (grid_object && grid_object->size > 2.0) size = "3";
    if (tactical_view_frame != "auto") return tactical_view_frame + side;
    if (disguised) {
        Level* level = FindSceneComponent<Level>();
        if (!level || !level->ShowHiddenThingsActive()) return "static" + size + side;
    }
    if (grid_object && grid_object->layer != TacticsLayer::Characters && grid_object->layer != TacticsLayer::Any) return "";
    if (is_static) return "static" + size + side;
    if (kind == CharacterKind::object) return "object" + size + side;
    if (!Faction::AreAllied(faction_id::allies, base_faction)) {
        if (!IsPlayerEnemy(true)) return "neutral" + size + side;
        return (kind == CharacterKind::boss ? "boss" : "enemy") + size + side;
    }
    if (cat) return "cat" + side;
    return "ally" + size + side;
}

}  // namespace brennic::characters
