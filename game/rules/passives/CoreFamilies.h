// The families most characters, items and cats carry: stat adders, auras, statuses handed out on
// battle events, damage, refresh and status modifiers, state passives and double casts. One
// header for the by-name tables, which must see every built class.
#pragma once

#include "game/rules/passives/StatAdders.h"
#include "game/rules/passives/TriggerStatusPassives.h"
#include "game/rules/passives/StatusApplicationModifiers.h"
#include "game/rules/passives/DamageModifiers.h"
#include "game/rules/passives/CharacterStatePassives.h"
#include "game/rules/passives/DoubleCastPassives.h"
#include "game/rules/passives/Disorders.h"
#include "game/rules/passives/AuraPassives.h"
#include "game/rules/passives/AbilityRefreshModifiers.h"
#include "game/rules/passives/CounterLaunchStatuses.h"
#include "game/rules/passives/MonkStances.h"
#include "game/rules/passives/PickupPassives.h"
#include "game/rules/passives/FliesAndRot.h"
#include "game/rules/passives/TakeOverPassives.h"
#include "game/rules/passives/TransformationPassives.h"
