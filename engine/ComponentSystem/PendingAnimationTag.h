// A marker that holds the battle: while any lives in a battle scene, its turn controller starts
// no new action or turn. Drawn work that the rules must wait for (a death poof, a round message)
// puts one on its own entity and lets it go with the entity. It takes part in no phase.
//
// It lives with the component system, not with the drawing code, because the rules read it and
// link no drawing; headless nothing makes one, so a headless battle never waits on it.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

class PendingAnimationTag : public DeriveComponentWithBoilerplate<PendingAnimationTag, Component, 1457> {};

}  // namespace brennic
