// The shown names of items and of the abilities and passives an item carries, built from the
// content's definitions through the strings database. The texts are wide strings in the game's
// text markup, ready for a text field.
//
// Building a text rewrites the strings database's global cat placeholders (the no-particular-cat
// set), so texts are built on the main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/content/Uses.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::items {
struct Equipment;
}  // namespace brennic::items

namespace brennic::content {

// One side panel of a tooltip: a keyword of "data/keyword_tooltips.ruk" ("Reload", "ReloadB" and
// "Cursed" besides) with the number it shows, or an ability whose own tooltip is shown.
struct KeywordEntry {
    std::string name;
    int32_t stacks = 0;
    bool is_ability = false;

    bool operator==(const KeywordEntry&) const = default;
};

// The director's database lives on an entity of its shared scene; besides the texts below (which
// need no instance) it keeps the settings that the tooltip, the status rows and the cats' voices
// read every frame, refreshed each fixed step so a changed setting shows at once without each
// reader going to the settings file.
class SpawnDatabase : public DeriveComponentWithBoilerplate<SpawnDatabase, Component, 1765> {
public:
    // Refreshes the cached settings at once, so what asks in the step that made the database
    // reads the player's values rather than the defaults.
    void init();
    void update() override;

    // The database of a component's director, made on first use; null while the shared scene shuts
    // down or for a component of no director.
    static SpawnDatabase* of(Component& asker) { return asker.FindOrCreateSharedComponent<SpawnDatabase>(); }

    // The cached settings; missing ones are written with their defaults. The two scales default to
    // 4/3 on a handheld the shell reports, else 1.
    double ui_tooltip_scale = 1.0;
    double ui_statusbar_scale = 1.0;
    // "MeowVolume" and "MeowVolumeHouse" as fractions (percent x 0.01).
    double meow_volume = 1.0;
    double meow_volume_house = 1.0;
    int32_t max_status_display = 4;
    bool collapse_multiple_elite_buffs = true;

    // An item's wear state (Equipment::storage_state): the two worn states and the broken one.
    static constexpr int32_t kWornState = 3;
    static constexpr int32_t kWornLateState = 4;
    static constexpr int32_t kBrokenState = 5;
    // Equipment::flags: the quest the item belongs to is complete.
    static constexpr int32_t kQuestCompleteFlag = 0x2000;

    // The item's shown name: the localised key its definition's "name" gives ("ITEM_NAME_ERROR"
    // without one), then " " and a small coloured worn or broken mark for those wear states.
    // A null item shows the localised "ITEM_NAME_ERROR".
    static std::u16string ItemName(const items::Equipment* item);

    // An item's tooltip: its shields and stats as signed numbers with their images, its
    // description (its placeholders of what it carries filled where they stand), then one line
    // each for a parasite, a curse, its uses left and its quest.
    static std::u16string ItemTooltip(const items::Equipment& item);

    // The texts of an ability and a passive, for a cat (its placeholders, and its class: a cat of
    // another class, or none, reads "desc_multiclass" where the definition has one) or for no
    // particular cat. They set the strings database's global cat placeholders, which stay set.
    //
    // The shown name of an ability: its "meta"."name" key localised, else the name followed by
    // " (x)"; a higher level that shares its base ability's key adds one "+" per level above 1
    // unless "auto_plus_signs_on_name" is false.
    // With a character, its names fill the cat placeholders (Character::set_text_replacements).
    static std::u16string AbilityName(std::string ability, const cats::CatData* cat = nullptr,
                                      const characters::Character* character = nullptr);
    // "meta"."desc" localised ("error! no desc" without one).
    static std::u16string AbilityDescription(const std::string& ability, const cats::CatData* cat = nullptr,
                                             const characters::Character* character = nullptr);
    // The shown name of a passive at a level: the level object's own "name" as it stands, else
    // the top-level "name" (the passive's own name without one) with one "+" per level above 1
    // unless "auto_plus_signs_on_name" is false.
    static std::u16string PassiveName(const std::string& passive, int32_t level, const cats::CatData* cat = nullptr);
    // The passive's shields and stats (the level object's where it gives them), then a line
    // break and its "desc" ("DESC MISSING" without one).
    static std::u16string PassiveDescription(const std::string& passive, int32_t level,
                                             const cats::CatData* cat = nullptr);

    // A furniture piece ("data/furniture_effects.ruk") as the house and the shop show it: its
    // localised name ("FURNITURE_RARE_FORMAT" around it for the rare version); its tooltip, one
    // line per effect stat that is not 0 (doubled for the rare version) and then the description;
    // and its price from its stats and its footprint in "data/furniture_info.data".
    static std::u16string FurnitureName(const std::string& piece, bool rare);
    static std::u16string FurnitureTooltip(const std::string& piece, bool rare);
    static int32_t FurniturePrice(const std::string& piece, bool rare);

    // The text under an item set bonus's heading: its shields and stats as signed numbers with
    // their images, then its localised "desc".
    static std::u16string SetBonusDescription(const std::string& set_bonus);
    // The keywords and granted abilities a definition's tooltip explains beside it, in the order
    // found; a granted ability's own keywords follow it, and each granted ability is walked once
    // however often it is granted, so an ability that grants itself ends.
    static std::vector<KeywordEntry> GetKeywords(const RukObject& definition);
    // The keywords of an item's definition, and "Cursed" for a cursed item.
    static std::vector<KeywordEntry> GetItemKeywords(const items::Equipment& item);
    static void CollectKeywords(const RukObject& value, std::vector<KeywordEntry>& out, bool recurse,
                                std::vector<std::string>* collected_abilities);
};

}  // namespace brennic::content
