// The game's actions, their default bindings, stored bindings and conflict contexts.
#include "game/view/app/QuilControls.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/MenuControlMapping.h"
#include "game/view/app/BindingIcon.h"
#include "game/view/app/VirtualMouse.h"
#include "engine/ComponentSystem/Director.h"

namespace brennic::app {
namespace {

using Q = QuilControls;

// A component without a director, or a director without a shell, counts as not being on a Steam
// Deck, so callers need no null checks of their own.
bool on_steam_deck(const Component& c) {
    const Shell* shell = c.director != nullptr ? c.director->context.shell : nullptr;
    return shell != nullptr && shell->on_steam_deck();
}

// The group is a pointer to member, so one constant table serves whichever QuilControls it is
// applied to with this->*group. init copies the name into the group.
struct NamedGroup {
    BindingGroup QuilControls::*group;
    const char* name;
};

// Stored, loaded and offered for rebinding, in this order; the m groups belong to the pointer
// stick's set and are inserted after "ndown".
const NamedGroup kRebindable[] = {
    {&Q::select_group, "select"},       {&Q::cancel_group, "cancel"},       {&Q::tacticalview_group, "tacticalview"},
    {&Q::examine_group, "examine"},     {&Q::hbasicattack_group, "hbasicattack"},
    {&Q::hbasicmove_group, "hbasicmove"}, {&Q::hspell0_group, "hspell0"},   {&Q::hspell1_group, "hspell1"},
    {&Q::hspell2_group, "hspell2"},     {&Q::hspell3_group, "hspell3"},     {&Q::hspell4_group, "hspell4"},
    {&Q::hweapon_group, "hweapon"},     {&Q::htrinket_group, "htrinket"},   {&Q::hendturn_group, "hendturn"},
    {&Q::pause_group, "pause"},         {&Q::skip_group, "skip"},           {&Q::inventory_group, "inventory"},
    {&Q::pipe_group, "pipe"},           {&Q::box_group, "box"},             {&Q::flip_group, "flip"},
    {&Q::zoomin_group, "zoomin"},       {&Q::zoomout_group, "zoomout"},     {&Q::nbackward_group, "nbackward"},
    {&Q::nforward_group, "nforward"},   {&Q::nleft_group, "nleft"},         {&Q::nright_group, "nright"},
    {&Q::nup_group, "nup"},             {&Q::ndown_group, "ndown"},
};
// This equals the length of kRebindable, whose last entry is "ndown" at index 27. An entry added
// to that table moves "ndown" or what follows it, so the number has to be checked again with every
// change there.
constexpr size_t kBeforeMouseGroups = 28;  // the m groups follow "ndown"
// Kept apart from kRebindable so that these four come after the pointer stick's groups in
// rebindable_groups.
const NamedGroup kCameraGroups[] = {
    {&Q::cleft_group, "cleft"}, {&Q::cright_group, "cright"}, {&Q::cup_group, "cup"}, {&Q::cdown_group, "cdown"}};

// Ties a group of the pointer stick's set to the half axis that is its default. The stick member
// is looked up in that set's own gamepad_layout, not in the layout of QuilControls.
struct MouseGroup {
    BindingGroup QuilControls_VMouse::*group;
    const char* name;
    AxisDirection GamepadLayout::*stick;
};
const MouseGroup kMouseGroups[] = {
    {&QuilControls_VMouse::mleft, "mleft", &GamepadLayout::lstick_left},
    {&QuilControls_VMouse::mright, "mright", &GamepadLayout::lstick_right},
    {&QuilControls_VMouse::mup, "mup", &GamepadLayout::lstick_up},
    {&QuilControls_VMouse::mdown, "mdown", &GamepadLayout::lstick_down},
};

// The contexts a binding is used in: menus and navigation share a bit with every gameplay
// context except the cutscene bit 0x10; two groups without a shared bit never conflict.
struct MaskRow {
    // Combined by OR into each listed group's conflict_mask, so a group named in several rows
    // collects all their bits: examine gets 0x1 | 0x2 = 0x3 and pause gets 0xF | 0x10 = 0x1F.
    int32_t bits;
    std::vector<BindingGroup QuilControls::*> groups;
};
// The masks are what let defaults share an input. Tactical view (0x1), inventory (0x2) and pipe
// (0x4) all sit on pad.north with no bit in common, and select (0xF) shares mouse button 1 with
// skip (0x10). A new group left out of this table gets no bits from it.
const MaskRow kMasks[] = {
    {0xF,
     {&Q::select_group, &Q::cancel_group, &Q::pause_group, &Q::nleft_group, &Q::nright_group, &Q::nup_group,
      &Q::ndown_group, &Q::nbackward_group, &Q::nforward_group}},
    {0x1,
     {&Q::tacticalview_group, &Q::examine_group, &Q::hbasicmove_group, &Q::hweapon_group, &Q::htrinket_group,
      &Q::hbasicattack_group, &Q::hspell0_group, &Q::hspell1_group, &Q::hspell2_group, &Q::hspell3_group,
      &Q::hspell4_group, &Q::hendturn_group}},
    {0x2, {&Q::inventory_group, &Q::examine_group, &Q::zoomin_group, &Q::zoomout_group}},
    {0x4, {&Q::pipe_group, &Q::box_group, &Q::zoomin_group, &Q::zoomout_group}},
    {0x8, {&Q::flip_group, &Q::zoomin_group, &Q::zoomout_group}},
    {0x10, {&Q::skip_group, &Q::pause_group}},
};

}  // namespace

// The order of the steps matters: the defaults go into the groups first, then names and masks,
// then the defaults are copied aside, and only then do stored bindings load over them. A default
// added after the load would miss the copy and be mixed into the player's own bindings.
void QuilControls::init() {
    ControlSet::init();
    const GamepadLayout& pad = gamepad_layout;
    // An AxisDirection holds an axis together with its sign, so each half of a stick can be bound
    // to a group of its own.
    auto axis = [](BindingGroup& g, AxisDirection d) { g.add_gamepad_axis(d.axis, d.direction); };

    // Default bindings. Within a group the order is what binding texts show first.
    select_group.add_mouse_button(1);
    select_group.add_gamepad_button(pad.south);
    cancel_group.add_mouse_button(4);
    cancel_group.add_key(41);
    cancel_group.add_gamepad_button(pad.east);
    tacticalview_group.add_mouse_button(2);
    tacticalview_group.add_key(224);
    tacticalview_group.add_gamepad_button(pad.north);
    examine_group.add_mouse_button(3);
    examine_group.add_gamepad_button(pad.west);
    hbasicattack_group.add_key(20);
    hbasicmove_group.add_key(30);
    hspell0_group.add_key(26);
    hspell1_group.add_key(8);
    hspell2_group.add_key(21);
    hspell3_group.add_key(23);
    hspell4_group.add_key(28);
    hweapon_group.add_key(31);
    htrinket_group.add_key(32);
    // The Steam Deck has a Return key on its on-screen keyboard and no other obvious one.
    if (on_steam_deck(*this))
        hendturn_group.add_key(40);
    pause_group.add_key(41);
    pause_group.add_gamepad_button(pad.start);
    skip_group.add_mouse_button(1);
    skip_group.add_gamepad_button(pad.east);
    // This group is in neither the rebinding tables nor the mask table, so its binding is not
    // loaded, stored or given conflict bits here.
    any_input_group.add({kInputAny, 0, 0});
    inventory_group.add_gamepad_button(pad.north);
    pipe_group.add_gamepad_button(pad.north);
    box_group.add_gamepad_button(pad.west);
    flip_group.add_mouse_button(3);
    flip_group.add_gamepad_button(pad.west);
    axis(cleft_group, pad.rstick_left);
    axis(cright_group, pad.rstick_right);
    axis(cup_group, pad.rstick_up);
    axis(cdown_group, pad.rstick_down);
    // Both zoom groups listen to the same wheel axis and differ only in the sign, so a turn of the
    // wheel feeds one or the other.
    zoomin_group.add_mouse_axis(kMouseWheelY, 1);
    axis(zoomin_group, pad.right_trigger);
    zoomout_group.add_mouse_axis(kMouseWheelY, -1);
    axis(zoomout_group, pad.left_trigger);
    nbackward_group.add_gamepad_button(pad.left_shoulder);
    nforward_group.add_gamepad_button(pad.right_shoulder);
    nleft_group.add_gamepad_button(pad.dpad_left);
    nright_group.add_gamepad_button(pad.dpad_right);
    nup_group.add_gamepad_button(pad.dpad_up);
    ndown_group.add_gamepad_button(pad.dpad_down);
    // The arrow keys are fixed. Their groups stay out of kRebindable, so menus can be moved
    // through with them whatever the player binds to the n groups.
    arrow_left_group.add_key(80);
    arrow_right_group.add_key(79);
    arrow_up_group.add_key(82);
    arrow_down_group.add_key(81);

    add_control(select, select_group);
    add_control(cancel, cancel_group);
    add_control(arrow_left, arrow_left_group);
    add_control(arrow_right, arrow_right_group);
    add_control(arrow_up, arrow_up_group);
    add_control(arrow_down, arrow_down_group);
    // The groups are passed in the order left, right, up, down. The stick uses the same groups as
    // the four single controls, so both follow one set of bindings.
    add_stick(arrow_stick, arrow_left_group, arrow_right_group, arrow_up_group, arrow_down_group);
    add_control(tacticalview, tacticalview_group);
    add_control(examine, examine_group);
    add_control(inventory, inventory_group);
    add_control(flip, flip_group);
    arrow_stick.dead_zone_mode = 4;
    camera_stick.dead_zone_mode = 1;
    add_stick(camera_stick, cleft_group, cright_group, cup_group, cdown_group);
    add_control(hbasicattack, hbasicattack_group);
    add_control(hbasicmove, hbasicmove_group);
    add_control(hspell0, hspell0_group);
    add_control(hspell1, hspell1_group);
    add_control(hspell2, hspell2_group);
    add_control(hspell3, hspell3_group);
    add_control(hspell4, hspell4_group);
    add_control(hweapon, hweapon_group);
    add_control(htrinket, htrinket_group);
    add_control(hendturn, hendturn_group);
    add_control(pause, pause_group);
    add_control(skip, skip_group);
    add_control(any_input, any_input_group);
    add_control(pipe, pipe_group);
    add_control(box, box_group);
    add_control(zoomin, zoomin_group);
    add_control(zoomout, zoomout_group);
    add_control(nbackward, nbackward_group);
    add_control(nforward, nforward_group);
    // The empty group fills both horizontal places, which leaves a stick with a vertical axis
    // only: zoomin takes the place of up and zoomout that of down.
    add_stick(zoom_stick, zoom_x_group, zoom_x_group, zoomin_group, zoomout_group);
    add_control(nleft, nleft_group);
    add_control(nright, nright_group);
    add_control(nup, nup_group);
    add_control(ndown, ndown_group);
    add_stick(navigation_stick, nleft_group, nright_group, nup_group, ndown_group);

    // Stays null when this set has no entity, so each later use of vmouse_controls tests it first.
    vmouse_controls = entity ? entity->AddComponent<QuilControls_VMouse>() : nullptr;
    if (vmouse_controls) {
        QuilControls_VMouse& vm = *vmouse_controls;
        vm.cursor_mode = 2;
        vm.cursor_hide_delay = 1.0;
        for (const MouseGroup& m : kMouseGroups)
            axis(vm.*m.group, vm.gamepad_layout.*m.stick);
        vm.vmouse_stick.dead_zone_mode = 1;
        vm.add_stick(vm.vmouse_stick, vm.mleft, vm.mright, vm.mup, vm.mdown);
        vm.lockable = false;
    }

    virtual_mouse = entity ? entity->AddComponent<VirtualMouse>() : nullptr;

    // An entity or scene that is already being torn down gets no new menu mapping.
    if (entity && !entity->being_destroyed && !entity->scene->shutting_down) {
        if (MenuControlMapping* mapping = entity->AddComponent<MenuControlMapping>()) {
            // The mapping keeps addresses of this set and of its members, so it can be used only
            // as long as this set lives.
            mapping->control_set = this;
            mapping->confirm = &select;
            mapping->cancel = &cancel;
            mapping->left = &nleft;
            mapping->right = &nright;
            mapping->up = &nup;
            mapping->down = &ndown;
            mapping->page_back = &nbackward;
            mapping->page_forward = &nforward;
        }
    }

    // The list holds pointers into this object and into vmouse_controls, so it must not be used
    // after either is gone.
    rebindable_groups.clear();
    for (size_t i = 0; i < std::size(kRebindable); ++i) {
        rebindable_groups.push_back(&(this->*kRebindable[i].group));
        // Tested after the push, so the four m groups land at indices 28 to 31 and the camera
        // groups at 32 to 35. Without vmouse_controls the list has 32 entries and the camera
        // groups start at 28.
        if (i + 1 == kBeforeMouseGroups && vmouse_controls)
            for (const MouseGroup& m : kMouseGroups)
                rebindable_groups.push_back(&(vmouse_controls->*m.group));
    }
    for (const NamedGroup& g : kCameraGroups)
        rebindable_groups.push_back(&(this->*g.group));

    // The names are set before the groups are loaded and saved below, because those calls are
    // handed nothing but the settings.
    for (const NamedGroup& g : kRebindable)
        (this->*g.group).name = g.name;
    for (const NamedGroup& g : kCameraGroups)
        (this->*g.group).name = g.name;
    if (vmouse_controls)
        for (const MouseGroup& m : kMouseGroups)
            (vmouse_controls->*m.group).name = m.name;

    // OR rather than assignment, because a group can appear in more than one row: zoomin gathers
    // 0x2, 0x4 and 0x8 into 0xE.
    for (const MaskRow& row : kMasks)
        for (BindingGroup QuilControls::*g : row.groups)
            (this->*g).conflict_mask |= row.bits;

    // Earlier versions stored an end-turn binding without Return; on a Steam Deck the new
    // default replaces it once per settings file.
    Settings* settings = director != nullptr ? director->context.settings : nullptr;
    // This has to run after the Return key was added above and before the load below. Saving here
    // puts the new default in place of the stored binding, and the load then reads that back. Once
    // the flag is "false", later starts leave the player's own choice alone.
    if (settings && on_steam_deck(*this) && settings->get_bool("zcontrol_update_endturn_default", true, true)) {
        settings->set_string("zcontrol_update_endturn_default", "false");
        hendturn_group.save(settings);
    }

    // The copy has to be taken before load. Taken afterwards, it would hold the player's stored
    // bindings, and the game's own defaults would be lost as something to go back to.
    for (BindingGroup* g : rebindable_groups) {
        g->default_bindings = g->bindings;
        g->load(settings);
    }
    for (BindingGroup* g : rebindable_groups)
        g->save(settings);
    SetLocalizationReplacements();
    BindingIcon::register_script_bindings();
}

// hide_cursor_request lasts for one update. Whoever wants the pointer hidden has to set it again
// in every step, and the mode falls back to 2 by itself when nobody does.
void QuilControls::update() {
    if (vmouse_controls)
        vmouse_controls->cursor_mode = hide_cursor_request ? 3 : 2;
    hide_cursor_request = false;
    refresh_gamepad_glyph_offset();
    // Real time: the prompts must not linger longer in slow motion.
    const double scale = director != nullptr ? director->context.frame_time_scale : 1.0;
    // A time scale of zero is replaced by 1 so that the division below stays defined. Otherwise
    // the division takes the scale out again: at a scale of 0.5, a scaled_dt of 0.01 takes 0.02
    // off the timer.
    const double frame_scale = scale != 0.0 ? scale : 1.0;
    // The refill comes after the subtraction, so the timer stands at the full 5.0 for as long as
    // the last input came from a gamepad. It runs down only once another kind of input has taken
    // over. It may fall below zero, which does no harm since it is only compared with zero.
    gamepad_grace_timer -= scaled_dt() / frame_scale;
    if (InputCore::last_input_kind == kInputGamepadAxis || InputCore::last_input_kind == kInputGamepadButton)
        gamepad_grace_timer = 5.0;
}

// The last input kind is tested directly as well as through the timer, so the answer changes at
// once on gamepad input, even before update has refilled the timer.
bool QuilControls::IsGamepadMode() const {
    if (InputCore::last_input_kind == kInputGamepadAxis || InputCore::last_input_kind == kInputGamepadButton)
        return true;
    if (on_steam_deck(*this))
        return true;
    return gamepad_grace_timer > 0.0;
}

int32_t QuilControls::refresh_gamepad_glyph_offset() {
    const ControllerEntry* entry = InputCore::find_controller(InputCore::active_controller);
    // With no open pad the last offset is kept, so prompts do not change their glyphs when a pad
    // goes away. This return also comes before the Steam Deck test, so the offset keeps its
    // initial 0 until a pad is first open.
    if (!entry || !entry->handle)
        return gamepad_glyph_offset;
    switch (input_devices().gamepad_kind(entry->handle)) {
    case GamepadKind::PS3:
    case GamepadKind::PS4:
    case GamepadKind::PS5: gamepad_glyph_offset = 100; break;
    case GamepadKind::SwitchPro:
    case GamepadKind::JoyconLeft:
    case GamepadKind::JoyconRight:
    case GamepadKind::JoyconPair: gamepad_glyph_offset = 150; break;
    default: gamepad_glyph_offset = 0; break;
    }
    // Comes after the switch so that it wins over the pad's family: a PlayStation pad in use on a
    // Steam Deck gives 50, not 100.
    if (on_steam_deck(*this))
        gamepad_glyph_offset = 50;
    return gamepad_glyph_offset;
}

}  // namespace brennic::app
