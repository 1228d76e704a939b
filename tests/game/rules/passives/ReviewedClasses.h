// The passive and status classes whose behaviour is not in a hook of their own (OwnHooks.h),
// reviewed one by one, and those that do nothing yet. A class counts as behaving when it answers a
// hook of its own beyond its set-up and its phase operations, or when it stands in a reviewed list
// below with what gives it its behaviour: a routine of the game that reads it by its class, the
// set-up or the phase operation that is all it does, the icon it shows in its own way, or the base
// whose behaviour it has under a name of its own. The listing tests hold every entry
// to the code (the reader still names the class, the class still lacks a hook of its own), so an
// entry that no longer holds fails until it is mended or taken away.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "game/rules/passives/OwnHooks.h"
#include "tests/common/TestPaths.h"

namespace reviewed_classes {

enum class Why {
    // The file named reads the class (its type, its id or its members) in a routine of its own.
    ReadBy,
    // The class's set-up, defined in the file named, does all it does.
    ActsAsItArrives,
    // The class acts in its phase operations or at the ends of its life, as the file named defines
    // (out of line, for a template's members or in the class itself).
    ActsInItsPhase,
    // The class adds nothing to the base named: the base's behaviour under another name.
    SameAsItsBase,
    // The class shows itself on the status bar in a way of its own, as the file named defines.
    ShowsItsIcon,
};

struct Reviewed {
    std::string_view name;
    Why why;
    std::string_view where;
};

inline constexpr Reviewed kReviewedPassives[] = {
    {"AbilityHealthThreshold", Why::ActsInItsPhase, "game/rules/passives/reactions/SpecialReactions.cpp"},
    {"AddLevelUpRerolls", Why::ReadBy, "game/rules/cats/LevelUpOffer.cpp"},
    {"AddLevelUpStatMultiplier", Why::ReadBy, "game/rules/cats/LevelUpOffer.cpp"},
    {"AddPostProcessEffect", Why::ActsAsItArrives, "game/rules/passives/field/FieldLights.cpp"},
    {"AddStatusesIfPersistentWeatherElement", Why::ActsAsItArrives, "game/rules/passives/disorders/Disorders.cpp"},
    {"AdvancedTint", Why::ActsAsItArrives, "game/rules/passives/looks/EliteTints.cpp"},
    {"AdventureTokenPassivePool", Why::ActsAsItArrives, "game/rules/passives/spawns/CampaignLinked.cpp"},
    {"AlienBeastEyeStalks", Why::ReadBy, "game/view/characters/CharacterPictures.cpp"},
    // The bases of the auras: placing the area and the sides it reaches, or joining the grid's
    // list, is all the base does; its family's members add the effects.
    {"AuraBase", Why::ActsAsItArrives, "game/rules/passives/auras/AuraPassives.cpp"},
    {"GlobalAuraBase", Why::ActsAsItArrives, "game/rules/passives/field/GlobalModifier.cpp"},
    {"BasicAIDangerZone", Why::ActsInItsPhase, "game/rules/passives/enemies/AIDangerZones.cpp"},
    {"OrthogonalAIDangerZone", Why::ActsInItsPhase, "game/rules/passives/enemies/AIDangerZones.cpp"},
    {"ExtraTurnsPerTaggedUnit", Why::ActsInItsPhase, "game/rules/passives/enemies/BossDifficulty.cpp"},
    {"StatusWhenStatusCompletelyRemoved", Why::ActsInItsPhase, "game/rules/passives/enemies/BossDifficulty.cpp"},
    {"AlwaysChosenForLevelUp", Why::ReadBy, "game/rules/battlefield/Level.cpp"},
    {"ApplyStatuses", Why::ActsAsItArrives, "game/rules/passives/triggers/TriggerStatusPassives.cpp"},
    {"BattlefieldUniqueRandomPassive", Why::ActsAsItArrives, "game/rules/passives/enemies/EncounterScripts.cpp"},
    {"BoneArmorDoesntBreak", Why::ReadBy, "game/rules/passives/defence/ArmourPassives.cpp"},
    {"BreakAtAux", Why::ActsInItsPhase, "game/rules/passives/defence/ArmourPassives.cpp"},
    {"Buddy", Why::ReadBy, "game/rules/ai/Brains.cpp"},
    {"BumblefootButtFart", Why::ReadBy, "game/view/characters/CharacterPictures.cpp"},
    {"CanLevelUpWhenDead", Why::ReadBy, "game/rules/battlefield/Level.cpp"},
    {"CanRemoveCursedItems", Why::ReadBy, "game/rules/items/EquipmentRules.cpp"},
    {"CantCatchDiseases", Why::ReadBy, "game/rules/passives/disorders/DisorderCatching.cpp"},
    {"CantSpreadDiseases", Why::ReadBy, "game/rules/passives/disorders/DisorderCatching.cpp"},
    {"CatPartsSizeScale", Why::ActsAsItArrives, "game/rules/passives/looks/CatLookPassives.cpp"},
    {"ChanceToAmbush", Why::ReadBy, "game/rules/director/Ambush.cpp"},
    {"ChanceToForceEvent", Why::ReadBy, "game/rules/director/CampaignComponents.cpp"},
    {"ChaosBossFormChangeGuide", Why::ReadBy, "game/rules/statuses/instant/ChaosBossEffects.cpp"},
    {"ChaosBossPieces", Why::ActsInItsPhase, "game/rules/passives/bosses/BossVisualRigs.cpp"},
    {"ClearDefaultDebris", Why::ActsAsItArrives, "game/rules/passives/field/FieldObjects.cpp"},
    {"CockroachSwarm", Why::ActsAsItArrives, "game/rules/passives/field/FieldObjects.cpp"},
    {"CopyCatPassive_Initializer", Why::ActsInItsPhase, "game/rules/passives/stats/CopyCat.cpp"},
    {"CopyPassiveSlot", Why::ReadBy, "game/view/battlescene/CampaignBattle.cpp"},
    {"DemonicGlyphFrames", Why::ActsInItsPhase, "game/rules/passives/bosses/DemonicGlyphStealer.cpp"},
    {"DeadAltAbility", Why::ActsInItsPhase, "game/rules/passives/abilities/DeadAbilities.cpp"},
    {"DicerArt", Why::ActsInItsPhase, "game/rules/passives/field/BattleObjects.cpp"},
    {"DieWhenOnlyGolemsLeft", Why::ActsInItsPhase, "game/rules/passives/enemies/DeathRules.cpp"},
    {"DigestDeadBodies", Why::ActsInItsPhase, "game/rules/passives/enemies/ActionRequests.cpp"},
    // The drop of an item as a familiar, which both of its family's moments call.
    {"DropAsFamiliarBase", Why::ReadBy, "game/rules/passives/spawns/Familiars.cpp"},
    {"DisablePassiveSlot", Why::ReadBy, "game/rules/characters/CharacterCat.cpp"},
    {"DisplayBuddyCatOnSpawn", Why::ActsInItsPhase, "game/rules/passives/enemies/PartnerPassives.cpp"},
    {"DisplayDangerAOE", Why::ActsInItsPhase, "game/rules/passives/looks/ReactionAnimations.cpp"},
    {"DurabilityTransform", Why::ActsInItsPhase, "game/rules/passives/defence/ArmourPassives.cpp"},
    {"EliteParticle", Why::ActsInItsPhase, "game/rules/passives/looks/CharacterLights.cpp"},
    {"EliteFlatTint", Why::ActsInItsPhase, "game/rules/passives/looks/EliteTints.cpp"},
    {"EliteTint", Why::ActsInItsPhase, "game/rules/passives/looks/EliteTints.cpp"},
    {"EquipRandomTemporaryItemFromPool", Why::ActsAsItArrives, "game/rules/passives/stats/StatWeaponModifiers.cpp"},
    {"EquipmentPassiveMultiplierBonus", Why::ReadBy, "game/rules/cats/CatEffects.cpp"},
    {"EquipmentSetBonusBonus", Why::ReadBy, "game/rules/cats/CatEffects.cpp"},
    {"ExcludeFromEvents", Why::ReadBy, "game/rules/director/CampaignComponents.cpp"},
    {"ExtraInjuryOnDeath", Why::ReadBy, "game/rules/characters/CharacterDeath.cpp"},
    {"FaceArmorPassiveMultiplierBonus", Why::ReadBy, "game/rules/cats/CatEffects.cpp"},
    {"FinalBossPupils", Why::ActsInItsPhase, "game/rules/passives/bosses/BossVisualRigs.cpp"},
    {"GeminiTwin", Why::ActsInItsPhase, "game/rules/passives/bosses/BossVisualRigs.cpp"},
    {"ForceSpecificInjury", Why::ReadBy, "game/rules/characters/CharacterVariants.cpp"},
    {"FurnitureStats", Why::ReadBy, "game/rules/house/HouseDay.cpp"},
    {"GlobalModifier", Why::ActsAsItArrives, "game/rules/passives/field/GlobalModifier.cpp"},
    {"GuillotinaDeathHead", Why::ReadBy, "game/view/characters/CharacterPictures.cpp"},
    {"HPAltStates", Why::ActsInItsPhase, "game/rules/passives/looks/ReactionAnimations.cpp"},
    {"HeadArmorPassiveMultiplierBonus", Why::ReadBy, "game/rules/cats/CatEffects.cpp"},
    {"HideSomeHudStuff", Why::ReadBy, "game/view/battleui/TooltipBuilders.cpp"},
    {"HouseFoodRequirementMultiplier", Why::ReadBy, "game/rules/house/HouseNight.cpp"},
    {"IllusionTint", Why::ActsAsItArrives, "game/rules/passives/looks/EliteTints.cpp"},
    {"InsertIntoBackgroundPlaceholder", Why::ActsAsItArrives, "game/rules/passives/looks/CharacterLights.cpp"},
    {"InheritSpawnerStats", Why::ActsInItsPhase, "game/rules/passives/enemies/PartnerPassives.cpp"},
    {"ItemAuxTransform", Why::ActsInItsPhase, "game/rules/passives/defence/ArmourPassives.cpp"},
    {"JesterLevelUpRerolls", Why::ReadBy, "game/rules/cats/LevelUpOffer.cpp"},
    {"LevelUpClassOverride", Why::ReadBy, "game/rules/cats/CatLevelUp.cpp"},
    {"LoopingSoundWhileAlive", Why::ActsInItsPhase, "game/rules/passives/looks/ReactionAnimations.cpp"},
    {"LowerAmbientLight", Why::ActsInItsPhase, "game/rules/passives/field/FieldLights.cpp"},
    {"MoonHeadCrackedVisual", Why::ReadBy, "game/rules/statuses/instant/OwnStatusEffects.cpp"},
    {"MoveSpeedMultiplier", Why::ActsAsItArrives, "game/rules/passives/disorders/Disorders.cpp"},
    {"MulticlassLevelUp", Why::ReadBy, "game/rules/cats/CatLevelUp.cpp"},
    {"MuteDemonicGlyphDisplay", Why::ActsInItsPhase, "game/rules/passives/bosses/DemonicGlyphStealer.cpp"},
    {"NeckArmorPassiveMultiplierBonus", Why::ReadBy, "game/rules/cats/CatEffects.cpp"},
    {"NoReflection", Why::ActsAsItArrives, "game/rules/passives/looks/CharacterLights.cpp"},
    {"OverridePalette", Why::ReadBy, "game/view/cats/CatParts.cpp"},
    {"ParasitesArentCursed", Why::ReadBy, "game/rules/items/EquipmentRules.cpp"},
    {"PassiveGroup", Why::ActsAsItArrives, "game/rules/passives/stats/CharacterStatePassives.cpp"},
    {"PermanentKitten", Why::ReadBy, "game/rules/cats/CatLife.cpp"},
    {"PositionalWeakPoint_CriticalHits", Why::ReadBy, "game/rules/passives/enemies/SurvivalRules.cpp"},
    {"PreventSpecificInjury", Why::ReadBy, "game/rules/characters/CharacterVariants.cpp"},
    {"RandomPassivePool", Why::ActsAsItArrives, "game/rules/passives/stats/CharacterStatePassives.cpp"},
    {"RandomSeededStatModifier", Why::ReadBy, "game/rules/items/EquipmentRules.cpp"},
    {"RandomWeatherEachFight", Why::ActsAsItArrives, "game/rules/passives/field/BattleStartModifiers.cpp"},
    {"ReplaceBasicAttack_Mutation", Why::ActsAsItArrives, "game/rules/passives/abilities/AbilityReplacement.cpp"},
    {"ReplaceBasicMove_Mutation", Why::ActsAsItArrives, "game/rules/passives/abilities/AbilityReplacement.cpp"},
    {"ReplaceBrain", Why::ActsAsItArrives, "game/rules/passives/abilities/AbilityReplacement.cpp"},
    {"RockyArmorSalvage", Why::ReadBy, "game/rules/passives/defence/ArmourPassives.cpp"},
    {"SetBrittleImmune", Why::ReadBy, "game/rules/passives/defence/ArmourPassives.cpp"},
    {"SetDefaultFacePassive", Why::ActsAsItArrives, "game/rules/passives/looks/CatLookPassives.cpp"},
    {"SetFragileImmune", Why::ReadBy, "game/rules/passives/defence/ArmourPassives.cpp"},
    {"SpawnNearEnemies", Why::ReadBy, "game/rules/battlefield/Level.cpp"},
    {"SpawnerCatDataReference", Why::ReadBy, "game/rules/passives/hits/SpawnHitEffects.cpp"},
    {"SpecialGodRays", Why::ActsInItsPhase, "game/rules/passives/field/FieldLights.cpp"},
    {"SpewerAltGraphics", Why::ActsInItsPhase, "game/rules/passives/bosses/BossVisualRigs.cpp"},
    {"StatusIfBattleAlreadyBegan", Why::ActsAsItArrives, "game/rules/passives/triggers/TriggerStatusPassives.cpp"},
    {"StatusPerInjury", Why::ActsAsItArrives, "game/rules/passives/stats/StatWeaponModifiers.cpp"},
    {"SupportDieInsteadOfRun", Why::ActsInItsPhase, "game/rules/passives/forms/FormChanger.cpp"},
    {"TVBotScreen", Why::ActsInItsPhase, "game/rules/passives/bosses/BossVisualRigs.cpp"},
    {"TakeWeaponFromSpawner", Why::ActsInItsPhase, "game/rules/passives/items/ElectricAndManaPassives.cpp"},
    {"TerminatorSkin", Why::ActsInItsPhase, "game/rules/passives/enemies/Terminators.cpp"},
    {"TormentorHeal", Why::ActsInItsPhase, "game/rules/passives/enemies/SurvivalRules.cpp"},
    {"TourettesMeows", Why::ActsInItsPhase, "game/rules/passives/disorders/Disorders.cpp"},
    {"TransformOnElementInfluencex", Why::SameAsItsBase, "TransformOnElementInfluence"},
    {"TransformOnStatusThreshold", Why::ActsInItsPhase, "game/rules/passives/forms/TransformationPassives.cpp"},
    {"TrinketPassiveMultiplierBonus", Why::ReadBy, "game/rules/cats/CatEffects.cpp"},
    {"UniqueAdventureTokenPassiveSwitch", Why::ActsAsItArrives, "game/rules/passives/spawns/CampaignLinked.cpp"},
    {"UnlockOrientation", Why::ActsAsItArrives, "game/rules/passives/stats/CharacterStatePassives.cpp"},
    {"UpgradeLevelUpClassActives", Why::ReadBy, "game/rules/cats/LevelUpOffer.cpp"},
    {"UpgradeLevelUpClassPassives", Why::ReadBy, "game/rules/cats/LevelUpOffer.cpp"},
    {"VisualFlySwarm", Why::ActsAsItArrives, "game/rules/passives/field/FieldObjects.cpp"},
    {"WeaponPassiveMultiplierBonus", Why::ReadBy, "game/rules/cats/CatEffects.cpp"},
    {"WeremanTransformationReceiver", Why::ReadBy, "game/rules/passives/bosses/WeremanTransformation.cpp"},
    {"YOffset", Why::ActsInItsPhase, "game/rules/passives/looks/CharacterLights.cpp"},
};

inline constexpr Reviewed kReviewedStatuses[] = {
    {"CapturedFamiliarIcon", Why::ShowsItsIcon, "game/rules/passives/defence/DefensiveStatuses.cpp"},
    {"DemonicGlyph", Why::ReadBy, "game/rules/passives/bosses/DemonicGlyphStealer.cpp"},
    {"DemonicGlyph_Bite", Why::ActsInItsPhase, "game/rules/passives/bosses/DemonicGlyphStealer.cpp"},
    {"DemonicGlyph_Bounce", Why::ReadBy, "game/rules/passives/bosses/DemonicGlyphStealer.cpp"},
    {"DemonicGlyph_Fire", Why::ReadBy, "game/rules/passives/bosses/DemonicGlyphStealer.cpp"},
    {"DemonicGlyph_Movement", Why::ReadBy, "game/rules/passives/bosses/DemonicGlyphStealer.cpp"},
    {"DemonicGlyph_Summon", Why::ActsInItsPhase, "game/rules/passives/bosses/DemonicGlyphStealer.cpp"},
    {"DybbukManualExitTag", Why::ReadBy, "game/rules/passives/abilities/DybbukPossession.cpp"},
    {"EventBounty", Why::ActsAsItArrives, "game/rules/passives/minds/GuiseStatuses.cpp"},
    {"FinalBossHitCountdownExplosive", Why::SameAsItsBase, "FinalBossHitCountdown"},
    {"FinalBossHitCountdownHoly", Why::SameAsItsBase, "FinalBossHitCountdown"},
    {"FinalBossHitCountdownZirar", Why::SameAsItsBase, "FinalBossHitCountdown"},
    {"Grappling", Why::ActsInItsPhase, "game/rules/passives/turns/TurnBlockingStatuses.cpp"},
    {"ImbueBleed", Why::ReadBy, "game/rules/passives/hits/ImbueStatuses.cpp"},
    {"ImbueKnockOutCoin", Why::ReadBy, "game/rules/passives/hits/ImbueStatuses.cpp"},
    {"ImbueManaLeech", Why::ReadBy, "game/rules/passives/hits/ImbueStatuses.cpp"},
    {"ImbuePoison", Why::ReadBy, "game/rules/passives/hits/ImbueStatuses.cpp"},
    {"ImbueRandomStatDown", Why::ReadBy, "game/rules/passives/hits/ImbueStatuses.cpp"},
    {"ImbueWeakness", Why::ReadBy, "game/rules/passives/hits/ImbueStatuses.cpp"},
    {"LateBloomer", Why::SameAsItsBase, "DelayedStatusApplication"},
    {"LateStatusApplication", Why::ActsInItsPhase, "game/rules/passives/turns/CountdownStatuses.h"},
    {"Lifesteal", Why::ReadBy, "game/rules/passives/hits/ImbueStatuses.cpp"},
    {"PermanentCharm", Why::ActsAsItArrives, "game/rules/passives/minds/MindStatuses.cpp"},
    {"TempTrampleUntilSettled", Why::ActsInItsPhase, "game/rules/passives/movement/TrampleStatuses.cpp"},
};

// Built on the manifest's word, yet they answer no hook of their own beyond their set-up and phases
// and no routine reads them: none; one that loses its behaviour comes back here.
inline constexpr std::array<std::string_view, 0> kShellPassives{};

// Status classes that only hold their stacks and members: none; one that loses its behaviour
// comes back here.
inline constexpr std::array<std::string_view, 0> kShellStatuses{};

inline const Reviewed* find_reviewed(std::span<const Reviewed> list, std::string_view name) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const Reviewed& r) { return r.name == name; });
    return it == list.end() ? nullptr : &*it;
}

inline bool is_listed(std::span<const std::string_view> list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Whether the source file, by its path from the checkout's root, names the class as a word of its
// own (not as the start of a longer name).
inline bool file_names(std::string_view path, std::string_view name) {
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/" + std::string(path), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || !word_char(text[at - 1])) && (end == text.size() || !word_char(text[end]))) return true;
    }
    return false;
}

// Holds a reviewed class to its entry: `own` are its hooks; `base` names its direct base and
// `base_own` are that base's hooks.
inline void expect_review_holds(const Reviewed& r, const brennic::passives::OwnHooks& own, std::string_view base,
                                const brennic::passives::OwnHooks& base_own) {
    SCOPED_TRACE(std::string(r.name));
    EXPECT_EQ(own.count, own.set_up) << "it answers a hook of its own";
    switch (r.why) {
        case Why::ReadBy: EXPECT_TRUE(file_names(r.where, r.name)) << r.where << " no longer names it"; break;
        case Why::ActsAsItArrives:
            EXPECT_GT(own.set_up, 0) << "it has no set-up of its own";
            EXPECT_TRUE(file_names(r.where, std::string(r.name) + "::OnInit")) << r.where << " has not its set-up";
            break;
        case Why::ActsInItsPhase:
            EXPECT_GT(own.set_up, 0) << "it has no phase operation of its own";
            EXPECT_TRUE(file_names(r.where, r.name)) << r.where << " no longer names it";
            break;
        case Why::ShowsItsIcon:
            EXPECT_GT(own.set_up, 0) << "it has no icon of its own";
            EXPECT_TRUE(file_names(r.where, std::string(r.name) + "::get_icon_info")) << r.where << " has not its icon";
            break;
        case Why::SameAsItsBase:
            EXPECT_EQ(base, r.where) << "its base is not " << r.where;
            EXPECT_GT(base_own.count, base_own.set_up) << r.where << " does nothing either";
            EXPECT_EQ(own.count, 0) << "it adds to " << r.where;
            break;
    }
}

}  // namespace reviewed_classes
