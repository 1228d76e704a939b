// A copycat turned into another cat for as long as the status lasts: it takes that cat's record
// (looks, stats, class, abilities, passives and a copy of each worn item), keeps its own coat and
// the id its items know it by, and turns back when the status goes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

class T2CopyCatInternal : public DeriveComponentWithBoilerplate<T2CopyCatInternal, Status, class_id::T2CopyCatInternal> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
    void OnRemove() override;

    // Makes the owner a copy of the cat (a character with a cat record; anything else ends the
    // status). A copy already made is undone first.
    void Register(Character* cat);

    // The owner's own record, as it was when the status came.
    cats::CatData saved_data;
    PooledHandle<Character> copied;
    bool copying = false;
    // The passives the copy's mutations and class brought.
    std::vector<PooledHandle<Passive>> granted_passives;
    int32_t saved_base_movement = 0;
    // The owner's own initiative: a copy takes the turn order's place of the copycat.
    int32_t saved_initiative = 0;
    // Which of the owner's own four passive entries were in play before the copy.
    std::array<bool, 4> own_entries{};

private:
    void turn_back();
    void rebuild_owner();
};

}  // namespace brennic::passives
