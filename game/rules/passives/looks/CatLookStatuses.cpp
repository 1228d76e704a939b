#include "game/rules/passives/looks/CatLookStatuses.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/items/EquipmentRules.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// The owner's art is drawn again, with or without the status: called once set-up has put the
// status on its owner's passive list, and once its removal has taken it off.
// A character on its way out is not drawn again, as for the look passives: a scene that shuts
// down ends its components latest first, so the cat parts may have gone before the status.
void redraw_cat_art_of(Passive& p) {
    Character* owner = p.owner;
    if (owner == nullptr || owner->destroyed) return;
    const Scene* home = owner->owning_scene();
    if ((owner->entity && owner->entity->being_destroyed) || (home && home->shutting_down)) return;
    character_look(p.director).refresh_cat_parts(*owner);
}

float cat_look_sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

}  // namespace

// ---- HideEquipment ----

void HideEquipment::OnInit() {
    const RukObject& slot = data->type == RukObject::Type::Object ? data->child("slot") : *data;
    slot_kind = str_to_equipment_kind(slot.get_string_or("trinket"));
}

void HideEquipment::OnApplied() { redraw_cat_art_of(*this); }

void HideEquipment::OnRemove() { redraw_cat_art_of(*this); }

void HideEquipment::ApplyCatParts(CatPartsRecord& parts) {
    std::optional<cats::CatPartIndex> part;
    switch (slot_kind) {
        case Equipment::kHead: part = cats::kPartHeadItem; break;
        case Equipment::kFace: part = cats::kPartFaceItem; break;
        case Equipment::kNeck: part = cats::kPartNeckItem; break;
        case Equipment::kWeapon: part = cats::kPartWeapon; break;
        case Equipment::kTrinket: part = cats::kPartTrinket; break;
        default: break;
    }
    // A frame of -2 hides the attachment's clip.
    if (part) parts.visuals.entry(*part).frame = -2;
}

// ---- CatPartsSizeScaleStatus ----

void CatPartsSizeScaleStatus::OnApplied() { redraw_cat_art_of(*this); }

void CatPartsSizeScaleStatus::OnRemove() { redraw_cat_art_of(*this); }

void CatPartsSizeScaleStatus::ApplyCatParts(CatPartsRecord& parts) {
    if (data == nullptr || !data->is_container()) return;
    for (const RukObject& member : *data) {
        const std::optional<cats::CatPartID> part = cats::TryStringToCatPartID(member.name);
        if (!part) {
            // A mistyped part in content scales nothing, and the rest of the data still does.
            Logger::warning("unknown cat part: " + member.name, "CatPartsSizeScaleStatus");
            continue;
        }
        // Groups (legs, eyes ...), texture and none name no single entry.
        const int index = cats::CatPartEntryIndex(*part);
        if (index < 0) continue;
        const double f = member.get_number_or(1.0);
        // Stored a, d, b, c, tx, ty.
        std::array<float, 6>& m = parts.visuals.parts[static_cast<size_t>(index)].matrix;
        const double a = m[0], d = m[1], b = m[2], c = m[3];
        const double sx = std::hypot(a, b) * cat_look_sign(m[0]) * f;
        const double sy = std::hypot(c, d) * cat_look_sign(m[1]) * f;
        const double u = sx > 2 || sy > 2 ? 2 / std::max(sx, sy) * f : f;
        // The part stays attached: it moves along its own y axis as it grows.
        double along = 0;
        if (*part == cats::CatPartID::body)
            along = -10;
        else if (*part == cats::CatPartID::leg1 || *part == cats::CatPartID::leg2 || *part == cats::CatPartID::arm1 ||
                 *part == cats::CatPartID::arm2)
            along = -20;
        m[4] = static_cast<float>(m[4] + along * (u - 1) * u * c);
        m[5] = static_cast<float>(m[5] + along * (u - 1) * u * d);
        for (size_t i = 0; i < 4; ++i) m[i] = static_cast<float>(m[i] * u);
    }
}

}  // namespace brennic::passives
