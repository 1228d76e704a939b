// Statuses that change how a cat is drawn and nothing of the battle: HideEquipment hides the
// attachment of one equipment slot, CatPartsSizeScaleStatus grows or shrinks single body parts.
// They only write the looks the cat art is drawn from (through the ApplyCatParts hook); the art
// is asked to draw itself again when one comes and when it goes.
#pragma once

#include <cstdint>

#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/Status.h"

namespace brennic::cats {
struct CatVisuals;
}  // namespace brennic::cats

namespace brennic::passives {

// What a passive may change of a cat's drawn looks while the cat art rebuilds: the looks it is
// about to draw from, after the cat's own and its effects' have been put in.
struct CatPartsRecord {
    cats::CatVisuals& visuals;
};

class HideEquipment : public DeriveComponentWithBoilerplate<HideEquipment, Status, 1079> {
public:
    // Reads the slot: the data's "slot" when it is an object, else the data itself; "trinket"
    // when it gives no text.
    void OnInit() override;
    void OnApplied() override;
    void OnRemove() override;
    void ApplyCatParts(CatPartsRecord& parts) override;

    // The equipment kind whose attachment is hidden (head, face, neck, weapon or trinket; any
    // other kind hides nothing).
    int32_t slot_kind = Equipment::kTrinket;
};

// Data: an object of part names to factors. A part never grows past twice its size.
class CatPartsSizeScaleStatus : public DeriveComponentWithBoilerplate<CatPartsSizeScaleStatus, Status, 460> {
public:
    void OnApplied() override;
    void OnRemove() override;
    void ApplyCatParts(CatPartsRecord& parts) override;
};

}  // namespace brennic::passives
