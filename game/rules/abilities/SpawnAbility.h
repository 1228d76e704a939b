// An ability whose cast makes characters on its target cells: minions, objects, a chapter's
// enemies, copies of cats and a golem stitched from the caster's allies. The "spawn" block says
// what is made and how it enters the battle; the new characters are placed at once or thrown
// from the caster's hand (or dropped from the sky) and land on their cells.
#pragma once

#include <array>

#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"

namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::abilities {

class SpawnAbility : public Ability {
public:
    SpawnAbility(Character* owner, const RukObject& definition, Ability* parent);

    void OnTrigger() override;
    // The cast animation; when it has played, one repetition per count runs in a row.
    void QueueSpawnAnimation();

    // One repetition of a cast of `count`: the castpoint on the first (the targets shuffled
    // with stagger), a new hit id on the others, a spawn on each visited target, and the self
    // damage after the last.
    void SpawnRepetition(bool stagger, int32_t count);
    // Makes and brings in one character at a cell; null when nothing was made there.
    Character* SpawnAt(iVec2D cell, std::vector<int64_t>& team_cloned);
    // The name of the object to make ("object", one of a list, the random enemy placeholders).
    std::string DrawObjectName();
    // The cat the new character is built from, by "catdata" (null for a plain spawn, and for a
    // "teamclone" with no cat left, which `skip` then reports). The caller owns it.
    cats::CatData* MakeCatData(bool& skip, std::vector<int64_t>& team_cloned);
    // What the last clone's items were before they got ids of their own, slot by slot (-1: no
    // item cloned there); the caster's passives hear of each.
    std::array<int64_t, 5> cloned_item_ids{-1, -1, -1, -1, -1};
    // What a thrown character's landing needs, held by value: the caster's abilities may be
    // removed and deleted while it flies. The hit on landing is the ability's own and goes with
    // it; the bounce and the statuses after the spawn stay.
    struct Landing {
        Ability::Handle ability;
        PooledHandle<Character> caster;
        bool bounce_on_hit = false;
        RukObject statuses;
    };
    Landing landing_of();
    // After a thrown character's landing: its hit, and the bounce off an occupant that cannot be
    // pushed aside.
    static void OnLanded(Character* spawned, const Landing& landing);
    void ApplyPostSpawnStatuses(Character* spawned);
};

// The golem made of the caster's living cat allies: one ability of each ally, in a random order,
// and (with include_passives) up to two of their passives.
cats::CatData* make_flesh_golem(Character* caster, const std::string& appearance, bool include_passives);

}  // namespace brennic::abilities
