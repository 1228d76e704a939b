// What the battle shows around the fighters: the strip of the round's turns along the top, the
// status icons over each fighter, the marker over the one whose turn it is, and the pointer's side
// (the character under it, the grid cursor, its floating health and, while "examine" is held, its
// reach and threat). Also the pointer input the player's brain aims with, the brain's previews
// drawn as cell marks, and the one call that gives a battle scene all of it.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/UtilComponents/Animation/Tween.h"
#include "game/rules/ai/AreaPreview.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/TurnOrder.h"
#include "game/rules/passives/PassiveTypes.h"
#include "game/view/battleui/Uses.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Animator;
class Button;
class Director;
class Camera;
class Material;
class Renderer;
class RendererIso;
class Scene;
class Transform;
}  // namespace brennic
namespace brennic::characters {
class StatusBar;
}  // namespace brennic::characters
namespace brennic::swf {
class DisplayObject;
class ReferenceRenderer;
}  // namespace brennic::swf

namespace brennic::battleui {

class ImmediateModeGameUI;
class TurnOrderUI;

struct TurnOrderEntry {
    // 0 an ordinary turn, 8 the round marker, others an extra turn.
    int32_t kind = 0;
    PooledHandle<Character> character;
    int64_t id = -1;
};

class TurnOrderPortrait : public DeriveComponentWithBoilerplate<TurnOrderPortrait, Component, 2128> {
public:
    static constexpr double kScale = 0.7;
    static constexpr double kRestY = 49.0, kRaisedY = 70.0;

    void init(TurnOrderEntry e);
    void update() override;
    void end() override;
    void refresh();
    double target_x() const;
    // The symbol and base width for an entry.
    static std::pair<std::string, double> kind_of(const TurnOrderEntry& e, int32_t round);

    Renderer* renderer = nullptr;
    Transform* transform = nullptr;
    TurnOrderUI* ui = nullptr;
    TurnOrderEntry entry;
    // Draws the character's own art (its portrait, a cat's head or its picture) in the
    // portrait's "cathead"; owned here, not by the clip it stands in.
    swf::ReferenceRenderer* head_view = nullptr;
    TweenManager tweens;
    double fade = 0.0;
    double width = 0.0;
    int32_t slot = 0;
    int32_t round = 0;
    bool raised = false;
    double y = kRestY;
};

class TurnOrderUI : public DeriveComponentWithBoilerplate<TurnOrderUI, Component, 2129> {
public:
    void update() override;
    std::vector<TurnOrderPortrait*> portraits;
    int32_t current_slot = -1;
    Character* selected_character = nullptr;
    Character* hover_character = nullptr;
};

// One status icon over a fighter.
class StatusIcon : public DeriveComponentWithBoilerplate<StatusIcon, Component, 1869> {
public:
    int32_t update_priority() const override { return 1; }
    void late_update() override;
    RendererIso* renderer = nullptr;
    PooledHandle<Character> character;
    StatusIconInfo info;
    int32_t shown_stacks = 0;
    // Where the icon stands from the character's feet now, and where its row wants it: the icon
    // glides toward its place as the row grows, shrinks or moves.
    Vec3D offset{0, 0, 0};
    Vec3D target_offset{0, 0, 0};
    bool stale = false;
    // Let go by its row (its status is hidden now): it finishes its vanishing on its own, gliding
    // to the last place the row gave it.
    bool detached = false;
    // How it shows: 0 still, 1 appearing, 2 pulsing at a new count, 3 vanishing, 4 gone; each
    // animation lasts a quarter of a second of `timer`.
    int32_t state = 1;
    double timer = 0.0;
    // Its row's alpha and size, which the animations scale.
    double base_alpha = 1.0;
    double base_scale = 1.0;
    // Starts the icon's vanishing: it leaves its row and grows as it fades where it stands.
    void vanish();
};

// The world step that the battle view shows as one unit to the right.
inline constexpr Vec3D kScreenRight{0.5590169943749474, 0.0, -0.5590169943749474};
// How far apart a row's icons stand, in units of the screen, at the row's scale 1.
inline constexpr double kStatusIconSpacing = 0.37;
// The place the row asks of its icon `index` of `count`: centred over the feet at the
// character's floater height (kept under the top of the view), `scale` wide.
Vec3D status_icon_target(const Character& c, double index, size_t count, double scale);
// How far along the screen's right a row of `count` icons over the character moves so that its
// outer icons keep 0.15 of the row's scale inside the view's left and right edges (projected x).
double status_row_shift(const Character& c, size_t count, double scale, double view_left, double view_right);

// The icons a character's row shows, in order: the icons of its passives, of the auras reaching
// it and of its elite buffs (several of them one counted icon outside the inspected row, unless
// `collapse_elite_buffs` is off) merged, dropped and sorted by group and cut to `limit` with an
// overflow icon. Entries past the limit are kept, marked hidden, so that their icons leave the row.
std::vector<StatusIconInfo> gather_status_icons(Character& c, int32_t limit, bool inspected = false, bool collapse_elite_buffs = true);
// Matches a fighter's status bar to the icons it should show now: icons appear, follow their
// entries and go when nothing asks for them.
void refresh_status_row(StatusBar& bar);
// The row's fade: the other rows dim after a second of inspecting a character that shows icons,
// and under the tactical view; the inspected character's row stays lit and drawn over the rest.
void fade_status_row(StatusBar& bar, const Character* inspected, bool inspected_has_icons, bool in_tactical_view, double dt);

// The marker over the character whose turn it is. When the turn passes it flies to the next
// fighter, easing out and in, with a trail stretched by its speed on screen, and takes the look
// of the new fighter's side halfway there.
class CurrentTurnIndicator : public DeriveComponentWithBoilerplate<CurrentTurnIndicator, Component, 652> {
public:
    // Its looks: the animator's states.
    static constexpr int32_t kDot = 0, kAlly = 1, kEnemy = 2;
    void end() override;
    void late_update() override;
    void prerender() override;
    // Flying to the next fighter, or a battle message is on screen: the next turn waits.
    bool IsBusy() const;
    // The look a fighter gives the marker: an ally's or an enemy's.
    static int32_t state_for(const Character& c);
    bool counted = false;
    RendererIso* renderer = nullptr;
    Animator* animator = nullptr;
    Transform* transform = nullptr;
    PooledHandle<Character> target;
    Vec3D start_position{0, 0, 0};
    Vec3D previous_position{0, 0, 0};
    // 1 as a flight starts, falling past 0 on arrival.
    double progress = 0.0;
    // 1 while flying, 0 once arrived: the trail shows only in flight.
    double travelling = 0.0;

private:
    bool set_up();
    // Where the marker stands over a fighter: over its floaters, higher over its status icons,
    // low while the tactical view shows the fighter as a flat marker.
    Vec3D goal_over(Character& c) const;
};

// Whether a marker of this thread's battle is flying to the next fighter (the turn controller
// waits for it through the presentation).
bool turn_indicator_travelling();

// The panel of the character whose turn it is, sliding in from the left, and the pointer's side
// of the battle: which character it is over, the grid cursor, floating health over that character
// and, while "examine" is held, its reach and threat areas.
class StatusMenu : public DeriveComponentWithBoilerplate<StatusMenu, Component, 1878> {
public:
    // The render layer whose pictures the battle outlines.
    static constexpr int32_t kOutlineLayer = 24;
    // Where the panel stands shown and out of view, and how long it slides.
    static constexpr double kPanelShownX = 0.0, kPanelHiddenX = -300.0, kPanelSlideSeconds = 0.25;

    void init();
    void late_update() override;
    void end() override;
    // The character is about to leave the board: the portrait that shows it keeps its own copies
    // of the materials it draws with, so that it still draws once the character is gone.
    void report_character_imminent_deletion(Character* c);

    // The panel: the current character's name, health, mana, coins, shields, portrait and
    // mutations, its board coloured by its side and its class.
    PooledHandle<Renderer> panel;
    PooledHandle<Button> mutation_button;
    swf::DisplayObject* mutations_clip = nullptr;
    swf::DisplayObject* mutations_background = nullptr;
    // Draws `portrait_clone` (a copy of the character's art, which outlives the character) inside
    // the panel's portrait.
    swf::ReferenceRenderer* portrait_reference = nullptr;
    swf::DisplayObject* portrait_clone = nullptr;
    PooledHandle<Character> portrait_character;
    int32_t portrait_version = 0;
    bool portrait_detached = false;
    std::vector<std::unique_ptr<Material>> portrait_materials;
    TweenManager panel_tweens;
    // Where the running slide goes (NaN: none has been asked for).
    double panel_target = std::numeric_limits<double>::quiet_NaN();
    // The health and mana fractions the bars show, made safe: no number gives a full health
    // bar and an empty mana bar.
    static double health_fraction(double health, double max_health);
    static double mana_fraction(double mana, double max_mana);
    // Every drawn frame: the two pips follow the mouse.
    void unlocked_update() override;
    // The character the pointer shows: the one on the cell under it (one in disguise counts as
    // not there), else the one of the turn order's portrait under it, else, with `picture` (the
    // pointer's point on the picture plane, null while the pointer is over the bar), the one
    // whose picture stands under it, the front one first; none when that one is in disguise or
    // ignores the mouse.
    Character* character_under_pointer(bool cell_inside, iVec2D cell, const Vec2D* picture = nullptr) const;
    // Whether the pointer's point on the picture plane lies on the character's picture: over its
    // feet, half a cell's width across its footprint, up to the height its floaters stand at.
    static bool picture_under_point(const Character& c, Vec2D point);
    // While the tactical-view control is held every character shows as a flat marker of its kind
    // and health, but the one under the pointer.
    void update_tactical_view(ImmediateModeGameUI& overlay);
    Character* focus = nullptr;
    Character* hover_character = nullptr;
    bool on_grid = false;
    bool tactical_view_active = false;
    // The characters the tactical view shows as markers (their pictures dimmed) in this frame.
    std::vector<PooledHandle<Character>> tactical;
    bool in_tactical_view(const Character& c) const;
    iVec2D hovered_cell{-1, -1};
    // A dot on the ground under the mouse, and a pip at the fighter or cell nearest the viewer
    // on the cell under it; they stand in for the system's cursor over the battlefield.
    PooledHandle<RendererIso> ground_pip;
    PooledHandle<RendererIso> pip_3d;
    // The character whose picture also goes to the outline layer.
    PooledHandle<Character> highlighted;

    // Moves the outline from the character that had it to this one (or none); under "noui" the
    // character is remembered but not outlined.
    void highlight(Character* c, bool noui);
    // The cursor over the cell under the pointer: a mark on the cell and two halves of a frame
    // round the focus, drawn behind and in front of it; the gamepad's cursor slows over a target.
    void draw_hover_cursor(ImmediateModeGameUI& overlay, iVec2D cell, bool on_list, bool noui);
    // While "examine" is held over a living character: where it can walk and what it threatens.
    void draw_examine_areas(ImmediateModeGameUI& overlay, Character& c);

private:
    void enable_pips(bool on);
    void fill_panel(Character& c, bool health_hidden);
    void fill_portrait(Character& c);
    void fill_mutations(Character& c);
    void slide_panel(double to);
};

// The glyphs of the battle's own texts, built as its view is set up: the floating numbers and
// words (the clip of every style), the ability banner and the texts of the panel, for the
// letters, digits and signs of the shipped language. A text's first glyphs would otherwise be
// built in the step that first shows it, a step that already carries a turn's work.
void PrepareBattleTextGlyphs(Director& director, Renderer* panel);

// Over the character under the pointer: its health in a heart filled to the share left, its
// shield and divine shield's charges beside it, or over a corpse that can rise again its count.
void show_floating_icons(ImmediateModeGameUI& overlay, Character& c);

// The frame state of a character's tactical-view marker: "dead", "weak", "living" (above half its
// health) or "half".
std::string tactical_view_state(const Character& c);

// The cells the abilities could hit with the character standing on any of the given cells, row by
// row; only cells on the board are counted. The character is moved onto each cell (silently, a
// move spent) and back: its cell, move points and stats end as they began.
std::vector<iVec2D> compute_threat_area(Character& c, const std::vector<iVec2D>& from_cells,
                                        const std::vector<Ability*>& abilities);
// One flag per cell of a board `width` cells wide, row by row.
struct ThreatFlags {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> cells;
};
// Marks the cells the ability could affect from the character's cell.
void mark_ability_reach(Character& c, Ability& a, ThreatFlags& flags);

// While a tutorial's guide speaks with the mouse locked nothing is under the pointer.
bool pointer_parked(const Component& in_battle);
// The grid cell under the mouse of the battle's main camera; with `point`, also where on the
// ground the mouse is, in cells.
bool cell_under_mouse(const Component& in_battle, iVec2D& cell);
bool cell_under_mouse(const Component& in_battle, iVec2D& cell, Vec2D& point);

// The player's pointer over the battle: the cell under the mouse and the select, cancel and
// examine controls of the game's control set.
class BattlePointerInput : public PlayerInput {
public:
    TurnAction next_choice(PlayerBrain&) override;
    bool pointer(PlayerBrain& brain, Pointer& out) override;
    // With the gamepad: the cursor put on the caster, hidden; back on the card when called off.
    void ability_picked(PlayerBrain& brain, Ability& ability) override;
    bool aim_cancelled(PlayerBrain& brain, Ability& ability) override;
    void let_go_chosen_button(PlayerBrain& brain) override;
    // While aiming the mouse, never the pad's or keyboard's focus, picks the focused card; and
    // the cancel that calls the aim off does not open the pause menu.
    void pointer_focus(PlayerBrain& brain) override;
    void cancel_taken(PlayerBrain& brain) override;
    void cursor(PlayerBrain& brain, const std::string& name) override;
};

// The player's brain's previews drawn as cell marks of the battle's overlay.
class BattlePreviewOverlay : public PreviewOverlay {
public:
    void show(const Component& from, const AbilityPreview& preview) override;
};

// Gives a battle scene its interface: the combat menu, the tooltip, the turn order, the status
// menu with the turn marker and the overlay, and installs the player's pointer, the action bar
// and the preview drawing on the director. Call before the level is loaded, so that every
// character gets its status bar as it arrives.
void attach_battle_interface(Scene& battle);
// Whether the battles a director's scenes set up are played through their interface. The running
// game's are, whoever opens them (the director, the launcher, the console's "load", a reload
// key); a drawn battle of a tool or a test is played by its brains unless it asks for one.
void set_battles_have_interface(Director& director, bool on);
bool battles_have_interface(Director& director);

}  // namespace brennic::battleui

namespace brennic::battlefield {
class CombatMessagePopup;
}  // namespace brennic::battlefield

namespace brennic::battleui {

// Shows a battle message: its clip on the screen layer with the popup's text in its "box", gone
// with the popup's entity when the clip has played once.
void show_combat_message(CombatMessagePopup& popup);
// While the message's clip still plays.
bool combat_message_playing(const CombatMessagePopup& popup);

}  // namespace brennic::battleui
