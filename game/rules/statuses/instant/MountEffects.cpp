// A cat climbing onto a mount: the mount takes its rider in, and carries it until it is thrown
// off or the mount is gone.
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// A name the data gives as text, a number or a bool.
bool names_something(const RukObject& v) {
    // Anything but these three types fails, and callers then keep their default instead of reading
    // string_value.
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

// Goes through the components in order and stops at the first live Mount. Null, for a character
// with no entity or no such mount, makes enter_mount do nothing.
Mount* first_live_mount(const Character& c) {
    if (!c.entity) return nullptr;
    for (Component* comp : c.entity->components)
        if (comp && comp->is_live() && comp->has_type(Mount::kTypeId)) return static_cast<Mount*>(comp);
    return nullptr;
}

// What the swallowing status of a rider is set up with. Made from the first mount that takes a
// rider in this run and kept, so every later mount hands its rider that same way out. The eject
// ability's name is set as a value, never read as ruk text, so no name can change the rest.
const RukObject& rider_swallow_data(const Mount& first) {
    // The lambda runs once, on the first call, so holding `first` by reference is enough. Later
    // calls ignore their argument, and the warning below can be logged once at most.
    static const RukObject parsed = [&first] {
        RukObject all = RukObject::load_from_text(
            "Consumed { instant true mount_mode true force_contact false drop_on_death deferred use_source_offset "
            "true drop_body_ability none }");
        const RukObject& eject = first.data ? first.data->child("eject_ability") : RukObject::shared_null;
        // Without a usable name the text's own "none" stays as drop_body_ability.
        if (!names_something(eject))
            Logger::warning("Mount on " + (first.owner ? first.owner->name : std::string("nobody")) +
                                ": its data names no \"eject_ability\"; its rider cannot get off by one",
                            "data");
        else if (!all.children.empty())
            all.children.front().child_ref("drop_body_ability").string_value = eject.string_value;
        return all;
    }();
    // The parsed text is a root whose first child is the "Consumed" entry, and that child is what
    // apply_status needs. If nothing was parsed, the shared null stands in.
    return parsed.children.empty() ? RukObject::shared_null : parsed.children.front();
}

}  // namespace

// The lookup goes by turns_of, not by rider: a mount counts as ridden here only while it holds the
// rider's turns. TakeRider sets that link late and late_update drops it.
Character* ridden_mount(const Character& rider) {
    if (!rider.scene) return nullptr;
    ComponentListRef<Mount> mounts = rider.GetSceneComponents<Mount>();
    for (uint32_t i = 0; i < mounts.size(); ++i)
        if (mounts[i] && mounts[i]->turns_of.get() == &rider) return mounts[i]->owner;
    return nullptr;
}

// Nothing on the mount changes until "Consumed" has been applied, so a refused status leaves form,
// turns and factions as they were.
void Mount::TakeRider(Character* new_rider) {
    if (!new_rider || !owner || !new_rider->cat_parts || !new_rider->cat) return;
    const RukObject& swallow = rider_swallow_data(*this);
    if (!apply_status("Consumed", new_rider, stacks, &swallow, owner, nullptr, false, true)) return;
    // Set before the form and turn changes, because ModifyDerivedStats and OnRequestAction read
    // the rider through this handle.
    rider = PooledHandle<Character>(new_rider);
    if (FormChanger* form = owner->entity->GetComponent<FormChanger>(); form && form->is_live())
        form->ChangeForm(data ? data->child("form_mounted").get_string_or("Mounted") : std::string("Mounted"), false);
    // Skipped when this mount already holds the rider's turns, so the same cat climbing on again
    // does not begin a second turn.
    if (ridden_mount(*new_rider) != owner) {
        auto* control = owner->FindSceneComponent<battlefield::TurnControl>();
        // If the rider climbs on during its own turn, the mount begins one of the same kind at
        // once. The position is compared with the end before it is read; at the end the kind falls
        // back to Main.
        if (control && control->current_character == new_rider)
            owner->BeginTurn(control->position != control->turns.end() ? control->position->kind
                                                                        : battlefield::TurnKind::Main);
        // The rider's turns leave whatever mount held them before.
        ComponentListRef<Mount> mounts = GetSceneComponents<Mount>();
        // ridden_mount returns the first match, so old links are cleared before this mount takes
        // its own; two links to one rider would make its answer depend on component order.
        for (uint32_t i = 0; i < mounts.size(); ++i)
            if (mounts[i] && mounts[i]->turns_of.get() == new_rider) mounts[i]->turns_of = {};
        turns_of = PooledHandle<Character>(new_rider);
    }
    // Takes sides at once; ModifyDerivedStats later derives the same three values from the rider.
    owner->faction = new_rider->faction;
    owner->native_faction = new_rider->native_faction;
    owner->base_faction = new_rider->base_faction;
}

void Mount::OnInit() {
    Passive::OnInit();
    refreshes_item_effects = true;
    SetAuraRange(1, false);
    priority = -1;
}

// Offers the mount's enter ability only while no one rides it, and only to a cat with both the
// record and the parts that TakeRider demands. In every other case bonus_ability keeps the value
// it came in with.
void Mount::CharacterInAuraOverrideBonusAbility(Character* in_aura, std::string& bonus_ability) {
    if (rider.get() || !in_aura || in_aura->kind != CharacterKind::cat || !in_aura->cat || !in_aura->cat_parts) return;
    const RukObject& enter = data ? data->child("enter_ability") : RukObject::shared_null;
    if (names_something(enter)) bonus_ability = enter.string_value;
}

// The factions are derived from the rider afresh on each call: with a rider of faction 2 the mount
// gets 2, and with no rider it gets 0.
void Mount::ModifyDerivedStats() {
    if (!owner) return;
    const Character* held = rider.get();
    owner->faction = held ? held->faction : 0;
    owner->native_faction = held ? held->native_faction : 0;
    owner->base_faction = held ? held->base_faction : 0;
}

// The rider's passives choose the mount's action. Without a rider the empty action is returned.
TurnAction Mount::OnRequestAction() {
    Character* held = rider.get();
    if (!held || !owner) return TurnAction();
    TurnAction chosen;
    held->for_each_passive([&](Passive* p) {
        // The walk over the passives goes on after an answer, so this test keeps the first action
        // that is not None and leaves later passives unasked.
        if (chosen.kind() == battlefield::TurnActionKind::None) chosen = p->OnRiderRequestAction(owner);
    });
    return chosen;
}

// Notices here that the rider is gone, rather than being told. Without a rider it also runs to the
// end, so an empty mount is put back to its unmounted form and faction 0 on each call.
void Mount::late_update() {
    if (!owner) return;
    Character* held = rider.get();
    // A live Consuming on the mount's owner means the rider is still held, and nothing may be
    // undone yet.
    if (held)
        for (Component* c : owner->entity->components)
            if (c && c->is_live() && c->has_type(Consuming::kTypeId)) return;
    if (FormChanger* form = owner->entity->GetComponent<FormChanger>(); form && form->is_live())
        form->ChangeForm(data ? data->child("form_unmounted").get_string_or("Unmounted") : std::string("Unmounted"), false);
    // Checked while turns_of is still set. If another mount has taken over the rider's turns, this
    // one must neither end a turn nor touch the link.
    if (held && ridden_mount(*held) == owner) {
        auto* control = FindSceneComponent<battlefield::TurnControl>();
        // The mount was acting in the rider's turn, so its own turn ends only if that rider is the
        // current character.
        if (control && control->current_character == held) owner->EndTurn();
        turns_of = {};
    }
    owner->faction = owner->native_faction = owner->base_faction = 0;
    rider = {};
}

namespace mount_rows {

// The target is the mount, the source the cat that climbs on.
void enter_mount(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    Mount* mount = first_live_mount(*target);
    if (!mount) return;
    // The data is the name of the clip. It is started before TakeRider changes the form, and it
    // plays even when there is no source to climb on or the rider is then refused.
    characters::character_look(target->director).play_once_uninterruptible(*target, data.get_string(), {});
    if (source) mount->TakeRider(source);
}

constexpr InstantEffect kMountEffects[] = {
    {"EnterMount", &enter_mount},
};

// Evaluated by the static_assert below, so a bad row stops the build. With a single row the order
// test has nothing to compare, and only the status lookup counts.
constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kMountEffects); ++i) {
        if (i > 0 && !(kMountEffects[i - 1].name < kMountEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kMountEffects[i].name);
        // The bound is tested first, so an index outside the table is never used to read
        // kStatusRows.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace mount_rows

// The span views a constexpr array at namespace scope, so it stays valid for the whole run.
std::span<const InstantEffect> mount_effects() { return mount_rows::kMountEffects; }

}  // namespace brennic::passives
