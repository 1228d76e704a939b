// Which hooks a passive or status class answers itself: those whose nearest declaration is not
// the one of the class it derives from (its direct base in the class table). A class that only
// adds members to its base answers none, and nothing it holds changes what the battle does unless
// a routine reads it by its class; the listing tests count such a class as still to come. Settled
// at compile time where the classes are made by name (PassiveByName.cpp, StatusApply.cpp).
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic::passives {

namespace own_hooks_detail {
// The direct base, found through the one boilerplate base the class has of its own.
template <class Self, class Base, int32_t Id> Base* direct_base(DeriveComponentWithBoilerplate<Self, Base, Id>*);
}  // namespace own_hooks_detail

template <class T>
using DirectBaseOf = std::remove_pointer_t<decltype(own_hooks_detail::direct_base<T>(static_cast<T*>(nullptr)))>;

struct OwnHooks {
    // Every hook the class answers itself.
    uint8_t count = 0;
    // Of those, the ones a class may answer without acting in the battle: OnInit and the two icons,
    // which set it up and show it, and the component's life and phase operations, where an empty
    // body only files the class in the phase lists the class table gives it. A class that answers
    // these alone acts as it arrives or in its phase, or not at all: only a reader can tell.
    uint8_t set_up = 0;
};

// A hook counts when the class's nearest declaration differs from its base's, or when the class
// declares it out of reach (a private override) while the base's is public. The setting-up
// overloads of `init` are left out: copying the data into members is not yet doing anything.
template <class T> constexpr OwnHooks own_hooks_of() {
    using B = DirectBaseOf<T>;
    OwnHooks own;
#define QUILL_IF_OWN(Name, Then)                                                             \
    if constexpr (requires { &B::Name; }) {                                                  \
        if constexpr (!requires { &T::Name; })                                               \
            Then;                                                                            \
        else if constexpr (!std::is_same_v<decltype(&T::Name), decltype(&B::Name)>)          \
            Then;                                                                            \
    }
#define QUILL_OWN_HOOK(Name) QUILL_IF_OWN(Name, ++own.count)
#define QUILL_HOOK(Ret, Name, Params, Args) QUILL_OWN_HOOK(Name)
#define QUILL_HOOK_WITH_BASE(Ret, Name, Params, Args) QUILL_OWN_HOOK(Name)
#define QUILL_HOOK_SETUP(Ret, Name, Params, Args)
#include "game/rules/passives/PassiveHooks.inc"
#undef QUILL_HOOK
#undef QUILL_HOOK_WITH_BASE
#undef QUILL_HOOK_SETUP
    // Counted among the hooks above already.
    QUILL_IF_OWN(OnInit, ++own.set_up)
    QUILL_IF_OWN(get_icon_info, ++own.set_up)
    QUILL_IF_OWN(get_aura_icon_info, ++own.set_up)
    // The component's life and its phase operations.
#undef QUILL_OWN_HOOK
#define QUILL_OWN_HOOK(Name) QUILL_IF_OWN(Name, (++own.count, ++own.set_up))
    QUILL_OWN_HOOK(start)
    QUILL_OWN_HOOK(end)
    QUILL_OWN_HOOK(on_enable)
    QUILL_OWN_HOOK(on_disable)
    QUILL_OWN_HOOK(pre_update)
    QUILL_OWN_HOOK(early_update)
    QUILL_OWN_HOOK(update)
    QUILL_OWN_HOOK(late_update)
    QUILL_OWN_HOOK(always_update)
    QUILL_OWN_HOOK(post_update)
    QUILL_OWN_HOOK(pre_unlocked_update)
    QUILL_OWN_HOOK(early_unlocked_update)
    QUILL_OWN_HOOK(unlocked_update)
    QUILL_OWN_HOOK(late_unlocked_update)
    QUILL_OWN_HOOK(post_unlocked_update)
    QUILL_OWN_HOOK(prerender)
    QUILL_OWN_HOOK(render)
    QUILL_OWN_HOOK(debug_render)
    QUILL_OWN_HOOK(postrender)
#undef QUILL_OWN_HOOK
#define QUILL_OWN_HOOK(Name) QUILL_IF_OWN(Name, ++own.count)
    // The status's stacks, and the operations the families add to their bases for the classes
    // below them to answer (a weather's look, a pickup's collection, a condition, a repeat).
    QUILL_OWN_HOOK(OnStacksAdded)
    QUILL_OWN_HOOK(OnStacksRemoved)
    QUILL_OWN_HOOK(weather_look)
    QUILL_OWN_HOOK(OnCollected)
    QUILL_OWN_HOOK(CanCollect)
    QUILL_OWN_HOOK(GetFrame)
    QUILL_OWN_HOOK(in_effect)
    QUILL_OWN_HOOK(answers_without_contact)
    QUILL_OWN_HOOK(ShouldRunAway)
    QUILL_OWN_HOOK(ShouldDoubleCast)
    QUILL_OWN_HOOK(cube_clip)
    QUILL_OWN_HOOK(OnBonusTurnBegins)
    QUILL_OWN_HOOK(CheckCondition)
    QUILL_OWN_HOOK(repeats)
#undef QUILL_OWN_HOOK
#undef QUILL_IF_OWN
    return own;
}

// The hooks of a passive-side class of PassiveManifest.inc (none for a class still to come, or
// for a name no class has), and of a status class of the registry (none for a name without one).
OwnHooks own_hooks_of_passive_class(std::string_view name);
OwnHooks own_hooks_of_status_class(std::string_view name);

}  // namespace brennic::passives
