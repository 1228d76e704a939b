// Passives whose whole effect is to be found by another routine: the start of a battle placing a
// cat, the end of one choosing who levels up, a death counting its injuries, the cat record answering by its entries (age, item
// bonuses, curses, slots, level-up classes), the night's meals, the ambush roll, the armour that
// would break and the disease caught in a blow. Each reader looks for the class or for the cat's
// effect entry of its name (CatData::collect_effect_entries), so in a battle the class only holds
// its stacks and its data where those routines find them.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

#define QUILL_RECORD_MARK(Name) \
    class Name : public DeriveComponentWithBoilerplate<Name, Passive, class_id::Name> {};

// The battle's end (Level.cpp): a dead owner still levels up; only owners like it are chosen.
QUILL_RECORD_MARK(CanLevelUpWhenDead)
QUILL_RECORD_MARK(AlwaysChosenForLevelUp)
// The battle's start (Level.cpp): the cat is placed beside its enemies, not on a start cell.
QUILL_RECORD_MARK(SpawnNearEnemies)
// A dying cat takes one more injury pass for each stack (CharacterDeath.cpp).
QUILL_RECORD_MARK(ExtraInjuryOnDeath)
// The level-up screen's classes: the class named instead of the cat's own, or beside it
// (CatLevelUp.cpp).
QUILL_RECORD_MARK(LevelUpClassOverride)
QUILL_RECORD_MARK(MulticlassLevelUp)
// Kept a kitten whatever its age, from a passive slot only (CatLife.cpp).
QUILL_RECORD_MARK(PermanentKitten)
// Bone armour emptied keeps its item; rock armour emptied may come back to the inventory
// (ArmourPassives.cpp).
QUILL_RECORD_MARK(BoneArmorDoesntBreak)
QUILL_RECORD_MARK(RockyArmorSalvage)
// An item's stats drawn from its own seed as it is made (EquipmentRules.cpp).
QUILL_RECORD_MARK(RandomSeededStatModifier)
// The item passives counted again, for every slot or for one (CatEffects.cpp).
QUILL_RECORD_MARK(EquipmentPassiveMultiplierBonus)
QUILL_RECORD_MARK(WeaponPassiveMultiplierBonus)
QUILL_RECORD_MARK(HeadArmorPassiveMultiplierBonus)
QUILL_RECORD_MARK(NeckArmorPassiveMultiplierBonus)
QUILL_RECORD_MARK(FaceArmorPassiveMultiplierBonus)
QUILL_RECORD_MARK(TrinketPassiveMultiplierBonus)
// Cursed items, or parasites, come off the wearer and do not break (EquipmentRules.cpp).
QUILL_RECORD_MARK(CanRemoveCursedItems)
QUILL_RECORD_MARK(ParasitesArentCursed)
// A slot of the cat's passives or disorders left out of its character (CharacterCat.cpp), or
// given to it twice (the battle's skill sharing).
QUILL_RECORD_MARK(DisablePassiveSlot)
QUILL_RECORD_MARK(CopyPassiveSlot)
// The party's chance to strike first on the map (Ambush.cpp).
QUILL_RECORD_MARK(ChanceToAmbush)
// A blow that spreads a disease spares these (DisorderCatching.cpp).
QUILL_RECORD_MARK(CantCatchDiseases)
QUILL_RECORD_MARK(CantSpreadDiseases)
// The meals a cat needs each night, multiplied, and what it brings to its room as furniture
// would (HouseNight.cpp).
QUILL_RECORD_MARK(HouseFoodRequirementMultiplier)
QUILL_RECORD_MARK(FurnitureStats)
// The palette a cat's parts are drawn in, in place of its own (the view's CatParts.cpp).
QUILL_RECORD_MARK(OverridePalette)

#undef QUILL_RECORD_MARK

}  // namespace brennic::passives
