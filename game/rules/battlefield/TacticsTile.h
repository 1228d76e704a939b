// The tile base: what every ground tile of the grid shares. Its own elements and path weights,
// the element reaction protocol (elements acting on a tile are gathered and handed to the type's
// OnElements), replacement by a tile of another type with a per-cell cycle guard, and the hooks
// through which characters' turns, steps and hits reach the tile. Each tile lives on an entity of
// its own with a TacticsObject on the tiles layer. Tile types are created by name (SpawnTile).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"

namespace brennic {
class Scene;
}  // namespace brennic

namespace brennic::battlefield {

struct TilePathCost {
    int32_t move_cost = 1;
    int32_t move_cost_floor = 0;
    int32_t danger = 0;
};

class TacticsTile : public DeriveComponentWithBoilerplate<TacticsTile, Component, 1984> {
public:
    // Binds the entity's occupant (added when missing) and the grid; a tile never blocks. `art`
    // names the ground clip the view draws ("none": no art).
    void init(std::string_view art = "none");
    // Two clips, one behind and one in front of a character in the cell.
    void init_two_layers(std::string_view lower_art, std::string_view upper_art);

    void start() override;
    void late_update() override;

    // Hooks, overridden by the tile types.
    virtual void OnReceiveDamage(const DamageInstance&) {}
    virtual std::vector<SpeculativeDamageResult> SpeculativeReceiveDamage(const DamageInstance&, bool) { return {}; }
    virtual void ModifyOccupantDamage(Character*, DamageInstance&, bool) {}
    virtual void ModifyOccupantDamageLate(Character*, DamageInstance&, bool) {}
    virtual void OnCharacterBeginTurn(Character*) {}
    virtual void OnCharacterBeginTurnLate(Character*) {}
    virtual void OnCharacterBeginTurnLateQueued(Character*) { acted = 0; }
    virtual void OnCharacterEndTurn(Character*) {}
    virtual void OnCharacterBeginTurnQueued(Character*) { acted = 0; }
    virtual void OnCharacterEndTurnQueued(Character*) { acted = 0; }
    virtual void CharacterOnTileEndMove(Character*) {}
    virtual void PreModifyOccupantStats(Character*) {}
    virtual void ModifyOccupantStats(Character*) {}
    virtual void OnSteppedOn(Character*) {}
    // Elements act on the tile. The base turns a tile into dirt under earth, unless its own
    // elements hold earth or rock or it is a trap.
    virtual void OnElements(const ElementList& set);
    virtual void DoRoundEndStuff() {}
    virtual TilePathCost GetPathCost(const Character* c) const;
    virtual void OnReplaced() {}
    virtual bool CanBeReplacedBy(int32_t) const { return true; }
    virtual bool AllowsReplacementBy(int32_t) const { return true; }
    virtual void OnReplacedBy(TacticsTile*) {}
    virtual bool IsAllyOf(const Character*, bool) const { return false; }
    virtual bool IsEnemyOf(const Character*, bool) const { return false; }
    virtual bool IsNeutralTo(const Character*, bool) const { return true; }

    // Hands elements to the tile, together with those of the characters in its cell (for a
    // liquid, only those fully in it) and of the grid's battle-wide passives.
    void ApplyElements(ElementList incoming);
    // Replaces the tile by the type of that name ("RandomDifferentTile": a random other type,
    // and the call returns null). Null when refused, when the cell is off the board or the name
    // is not a tile type; the tile itself when it already is-a the asked type and is refused.
    TacticsTile* ReplaceWith(std::string_view type_name, bool ask_permission);
    TacticsTile* ReplaceWithClass(int32_t class_id, bool ask_permission);
    // True when none of the cells the character covered before its last move holds a tile of
    // this tile's class (for a liquid: also when the character was not fully in liquid there).
    bool EnteredFromOutside(const Character* c) const;
    // The damage id that every tile of this class shares in the current frame.
    int64_t DamageIdForClass();
    // Corner art of tiles that join their neighbours of a class: each corner's frame (0..7) has a
    // bit for each of the three cells around that corner that holds no live tile of the class.
    void AutoTile(int32_t class_id);
    // The same for each of the eight neighbouring tiles of the class.
    void RefreshNeighbourTiling(int32_t class_id);
    // A damage dealt by this tile: type 8, source the tile's occupant, the class's damage id,
    // target cell the tile's cell.
    DamageInstance tile_damage(int32_t amount);
    // Turn hooks called for every tile under a character: a queued hook on the character's
    // animation queue (which earns a 0.5 s pause when the tile still `acted`), then the
    // immediate hook.
    void CharacterBeginTurn(Character* c);
    void CharacterBeginTurnLate(Character* c);
    void CharacterEndTurn(Character* c);

    iVec2D cell() const;
    bool is_a(int32_t class_id) const { return has_type(class_id); }
    // The current frame of the scene (its fixed-step counter).
    uint64_t frame() const;

    TacticsObject* object = nullptr;
    TacticsGrid* grid = nullptr;
    // The clips the view draws: ground, upper (above characters) and border.
    std::string art = "none";
    std::string upper_art;
    std::string border_art;
    // The frames of the ground art's corner clips (kCornerClips), set by AutoTile; `corners_changed`
    // stays set until the view has shown them.
    static constexpr const char* kCornerClips[4] = {"tr", "tl", "tu", "td"};
    uint8_t corner_frames[4] = {0, 0, 0, 0};
    uint8_t corners_changed = 0;
    int32_t faction = 0;
    uint64_t created_frame = 0;
    int32_t move_cost = 1;
    int32_t move_cost_floor = 0;
    int32_t danger = 0;
    int32_t cost_scale = 2;
    std::string shroud_name = "none";
    uint8_t liquid = 0;
    uint8_t acted = 0;
    uint8_t tall = 0;
    double opacity = 1.0;
    iVec2D direction{0, 0};
    int32_t flowers = 0;
    std::string pending_replacement;
    std::string name_key;
    std::string desc_key;
    ElementList elements;

private:
    void queue_turn_hook(Character* c, void (TacticsTile::*hook)(Character*));
};

// Creates the tile or trap of that class name on a new entity of the scene and places it on the
// cell. Null while the scene shuts down, and with a warning for a name that is no tile type
// ("NO TILE NAMED ") and for "Trap" alone (kPlainTrapWarning): the plain trap needs a graphic.
TacticsTile* SpawnTile(std::string_view name, Scene* scene, iVec2D cell);
inline constexpr std::string_view kPlainTrapWarning =
    "the tile name \"Trap\" alone places no trap: a trap needs a graphic, which only its kinds "
    "(BearTrap, DamageTrap, LandMine, SnareTrap, WebTrap) give it";

}  // namespace brennic::battlefield
