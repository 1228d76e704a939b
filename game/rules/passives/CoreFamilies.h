// The families most characters, items and cats carry: stat adders, auras, statuses handed out on
// battle events, damage, refresh and status modifiers, state passives and double casts. One
// header for the by-name tables, which must see every built class.
#pragma once

#include "game/rules/passives/stats/StatAdders.h"
#include "game/rules/passives/triggers/TriggerStatusPassives.h"
#include "game/rules/passives/defence/StatusApplicationModifiers.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/stats/CharacterStatePassives.h"
#include "game/rules/passives/reactions/DoubleCastPassives.h"
#include "game/rules/passives/disorders/Disorders.h"
#include "game/rules/passives/auras/AuraPassives.h"
#include "game/rules/passives/abilities/AbilityRefreshModifiers.h"
#include "game/rules/passives/reactions/CounterLaunchStatuses.h"
#include "game/rules/passives/forms/MonkStances.h"
#include "game/rules/passives/items/PickupPassives.h"
#include "game/rules/passives/enemies/Flies.h"
#include "game/rules/passives/spawns/SpawnMeatOnMove.h"
#include "game/rules/passives/turns/TakeOverPassives.h"
#include "game/rules/passives/forms/TransformationPassives.h"
