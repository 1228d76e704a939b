/*
 * Keeps one borrowed tutorial pointer per context and falls back to a shared do-nothing instance,
 * so callers get a usable reference without testing for null.
 */
#include "game/rules/battlefield/BattleTutorial.h"

#include "engine/ComponentSystem/Context.h"

namespace brennic::battlefield {

namespace {

struct TutorialSlot {
    BattleTutorial* tutorial = nullptr;
};

BattleTutorial g_no_tutorial;

}  // namespace

BattleTutorial& battle_tutorial(Context& context) {
    BattleTutorial* t = context.local<TutorialSlot>().tutorial;
    return t != nullptr ? *t : g_no_tutorial;
}

void set_battle_tutorial(Context& context, BattleTutorial* tutorial) { context.local<TutorialSlot>().tutorial = tutorial; }

}  // namespace brennic::battlefield
