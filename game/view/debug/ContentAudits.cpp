/*
 * Gathers the gaps in the game's icon and tooltip data and writes them out as two reports. Each
 * audit collects names in an ordered set, which drops duplicates and yields the sorted list; the
 * write functions turn that list into text and pass it to one shared file writer. Names come from
 * the status rows and the fixed tables below, while the tooltip table passed in only takes names
 * away.
 */
#include "game/view/debug/ContentAudits.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>

#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/ruk/RukObject.h"

namespace brennic::debug {

namespace {

// The statuses whose class works its icon out itself, and the passives that show an icon (their
// own, or an aura's on those inside it): they have an icon whatever the registry says.
constexpr std::string_view kOwnIconStatuses[] = {
    "CapturedFamiliarIcon", "DemonicGlyph", "DemonicGlyph_Bite", "DemonicGlyph_Bounce", "DemonicGlyph_Fire",
    "DemonicGlyph_Movement", "DemonicGlyph_Summon", "FinalBossHitCountdown", "FinalBossHitCountdownZirar",
    "FinalBossHitCountdownExplosive", "FinalBossHitCountdownHoly", "TilesMovedToCritChance", "TilesMovedToMana",
    "TilesMovedToNeighborHeal", "TilesMovedToStrength"};
constexpr std::string_view kIconPassives[] = {
    "AllStatsAura", "AllyDodgeChanceAura", "AlphaAllStatsUp", "AlphaDodgeChance", "BoostDamageAura",
    "BoostDamageGlobalAura", "BraceForEachNeighboringEnemy", "CharmAllFlies", "DamageReductionAura", "DepressionAura",
    "DexDownAura", "FlowerPowerAuraBrace", "FlowerPowerAuraStrength", "FlyDamageIncrease", "GlobalFamiliarDamageBoost",
    "GlobalFamiliarMoveBoost", "HeatWave", "LowHealthAllyDodgeChanceAura", "PassiveBrace", "Robot", "SpdDownAura",
    "SproutsGrantMovement", "StrDownAura", "StrengthForEachNeighboringEnemy", "StrengthInNumbersAura", "VeinyBonus"};

// The whole text into the file, replacing what it held; whether it all arrived.
bool replace_file_with(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    // Closing flushes what is still buffered, so a write that fails at the very end shows in the
    // stream's state; left to the destructor, that failure would go unreported.
    out.close();
    return bool(out);
}

}  // namespace

std::vector<std::string> missing_status_icon_names() {
    std::set<std::string> names;
    for (const auto& row : passives::kStatusRows)
        if (row.icon.frame == 0) names.emplace(row.name);
    if (passives::get_status_icon("Status", true).frame == 0) names.emplace("Status");
    return {names.begin(), names.end()};
}

std::vector<std::string> missing_keyword_tooltip_names(const RukObject& keyword_tooltips) {
    std::set<std::string> names;
    for (const auto& row : passives::kStatusRows) {
        const bool own = std::find(std::begin(kOwnIconStatuses), std::end(kOwnIconStatuses), row.name) != std::end(kOwnIconStatuses);
        // Frame 0 counts as an icon here, so a status with the placeholder picture can appear in
        // both reports. A negative frame leaves a status out unless its name is in the own-icon
        // table.
        if (row.icon.frame >= 0 || own) names.emplace(row.name);
    }
    // A listed name that resolves to no passive class is skipped, so the report asks for no
    // tooltip for it.
    for (const std::string_view name : kIconPassives)
        if (passives::find_passive_class(name)) names.emplace(name);
    // A table that is no container takes nothing away, and every gathered name is then reported.
    if (keyword_tooltips.is_container())
        for (const RukObject& entry : keyword_tooltips) names.erase(entry.name);
    return {names.begin(), names.end()};
}

std::string keyword_tooltip_placeholders(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += n + " {\n    name \"" + n + "\"\n    tooltip \"None\"\n}\n\n";
    return out;
}

bool write_missing_status_icons(const std::string& folder) {
    std::string text;
    // With no names the text stays empty and the file is still rewritten, so an earlier report
    // does not linger.
    for (const std::string& name : missing_status_icon_names()) text += name + "\n";
    return replace_file_with(folder + kMissingStatusIconsFile, text);
}

bool write_missing_keyword_tooltips(const RukObject& keyword_tooltips, const std::string& folder) {
    return replace_file_with(folder + kMissingKeywordTooltipsFile,
                             keyword_tooltip_placeholders(missing_keyword_tooltip_names(keyword_tooltips)));
}

}  // namespace brennic::debug
