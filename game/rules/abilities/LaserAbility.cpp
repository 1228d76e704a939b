#include "game/rules/abilities/LaserAbility.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/AbilityPresentation.h"
#include "game/rules/abilities/CastSteps.h"
#include "game/rules/abilities/MotionAbilitySupport.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "util/core/HeldInt.h"

namespace brennic::abilities {

namespace {

std::string laser_lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<LaserAbility::Beam> LaserAbility::GetBeams(iVec2D O, iVec2D D) {
    RefreshIfStale();
    std::vector<Beam> rays;
    const TargetInfo& t = target_info;
    if (t.aoe_mode == AOEMode::custom) {
        for (size_t i = 0; i < t.custom_aoe.size(); ++i) {
            const iVec2D e = t.custom_aoe[i];
            iVec2D dir;
            if (D == iVec2D{1, 0}) dir = e;
            else if (D == iVec2D{0, 1}) dir = {-e.y, e.x};
            else if (D == iVec2D{-1, 0}) dir = {-e.x, -e.y};
            else if (D == iVec2D{0, -1}) dir = {e.y, -e.x};
            else continue;
            iVec2D start = O;
            if (!t.custom_aoe_util.empty() && owner) {
                const iVec2D u = i < t.custom_aoe_util.size() ? t.custom_aoe_util[i] : iVec2D{0, 0};
                start = O + owner->RotateOffsetByFacing(u, D);
            }
            rays.push_back({dir, start, 0});
        }
    } else {
        rays.push_back({D, O, 0});
    }
    for (Beam& r : rays) r.length = beam_length(r);
    return rays;
}

int32_t LaserAbility::beam_length(const Beam& ray) {
    const TargetInfo& t = target_info;
    if (t.max_aoe < t.min_aoe) return 0;
    const TacticsLayer layer = owner && owner->grid_object ? owner->grid_object->layer : TacticsLayer::Characters;
    // A ray of no direction never leaves the board: it ends at max_aoe like any other, but no
    // farther than the board's reach (a mod's length of billions would be drawn piece by piece).
    // Its cell is the same at every step, so what holds at its first holds at all.
    const int32_t last = std::min(t.max_aoe, board_reach());
    const bool still = ray.direction == iVec2D{0, 0};
    for (int64_t k = t.min_aoe; k <= last; ++k) {
        const int64_t x = ray.start.x + int64_t{ray.direction.x} * k, y = ray.start.y + int64_t{ray.direction.y} * k;
        const iVec2D c{held(x), held(y)};
        if (c.x != x || c.y != y || !inside(c)) return held(k - 1);
        if (!t.upgrade_straight_shot_to_piercing && grid) {
            for (const TacticsObject* o : grid->occupants(c)) {
                if (!o->character || !layers_match(o->layer, layer)) continue;
                if (o->character != owner) return held(k);
                break;
            }
        }
        if (still) break;
    }
    return last;
}

std::vector<iVec2D> LaserAbility::AOETiles(iVec2D target, iVec2D facing) {
    std::vector<iVec2D> out;
    for (const Beam& r : GetBeams(target, facing))
        // Only a ray of no direction has steps past the reach, all on its one cell.
        for (int32_t k = std::max(target_info.min_aoe, -board_reach() - 1); k <= r.length; ++k)
            out.push_back(r.start + iVec2D{r.direction.x * k, r.direction.y * k});
    sort_unique(out);
    return out;
}

std::vector<iVec2D> LaserAbility::DisplayTargetTiles(iVec2D cell) { return DirectionalAreaTiles(cell); }

void LaserAbility::OnTrigger() {
    const RukObject& own = def("graphics");
    std::string animation = motion::key_text(own.child("animation"), "shoot");
    if (owner && owner_has_primed_ability(owner) && own.child("primed_alt_animation").type == RukObject::Type::String)
        animation = own.child("primed_alt_animation").string_value;
    if (!animation_override.empty()) animation = animation_override;
    if ((animation == "eatTrinket" || animation == "drinkTrinket") && !(current_action.plain.target == owner_cell()))
        animation = "showTrinket";
    const RukObject& g = GetGraphics();
    const double delay = motion::key_number(g.child("delay"), 0.0) / 60.0;
    // The castpoint reads the graphics as they were at the trigger.
    const auto kept = std::make_shared<RukObject>(g);
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(animation, [this, delay, kept] { laser_castpoint(delay, *kept); });
    step.face_direction = g.child("dont_orient").get_bool_or(false) ? owner_facing() : current_action.plain.facing;
    enqueue_owner_animation(owner, step);
    QueueDisableSuperArmor();
    if (owner && owner->combat_animation_queue) owner->combat_animation_queue->QueueWaitForEffects();
    queue_cast_complete(*this);
}

void LaserAbility::laser_castpoint(double delay, const RukObject& g) {
    Castpoint(true, false);
    const std::string clip = motion::key_text(g.child("beam_clip"), "None");
    const std::string cap = motion::key_text(g.child("beam_cap"), "None");
    const std::string mask_center = motion::key_text(g.child("mask_center"), "SpearMaskCenter");
    const std::string mask_extent = motion::key_text(g.child("mask_extent"), "SpearMaskExtent");
    const std::string own_letter = facing_from_direction(owner_facing()).letter;
    // Where the beam leaves the caster: its projectile origin, taken down by the usual height of
    // a shot, or the ground.
    Vec3D offset{0.0, 0.0, 0.0};
    if (owner && g.child("use_projectile_spawn_offset").get_bool_or(false)) {
        offset = owner->GetProjectileOrigin();
        offset.y -= 0.75;
    }
    for (const Beam& r : GetBeams(current_action.plain.target, current_action.plain.facing)) {
        const SpriteFacing f = facing_from_direction(r.direction);
        for (int32_t k = 0; k <= r.length; ++k) {
            BeamPiece piece;
            const iVec2D c = r.start + iVec2D{r.direction.x * k, r.direction.y * k};
            piece.cap = k == r.length && laser_lowered(cap) != "none";
            piece.clip = (piece.cap ? cap : clip) + f.letter;
            if (!piece.cap) piece.mask_clip = (k == 0 ? mask_center : mask_extent) + own_letter;
            piece.ray_start_x = r.start.x, piece.ray_start_y = r.start.y;
            piece.cell_x = c.x, piece.cell_y = c.y;
            piece.direction_x = r.direction.x, piece.direction_y = r.direction.y;
            piece.index = k;
            piece.flip = f.flip < 0 ? -1 : 1;
            piece.offset_x = offset.x, piece.offset_y = offset.y, piece.offset_z = offset.z;
            show_beam_piece(owner, piece);
        }
    }
    auto strike = [this] {
        const std::vector<iVec2D> cells = hit_cells;
        for (iVec2D c : cells) HitCell(c, -1, 255);
    };
    if (delay == 0.0) {
        strike();
        return;
    }
    // Counted from the castpoint while the cast animation plays on, not from the animation's end.
    // The delay is counted in frames of a second (delay / 60 once more): 60 waits 1/60 s.
    delay_cast_effect(owner, delay / 60.0, strike);
}

}  // namespace brennic::abilities
