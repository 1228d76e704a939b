// The running game's start-up installs the makers that build passives by their class name, for
// characters and for what abilities hand out; scripted battles of other tests do without. While
// one of these lives the makers are installed; after, the ones from before are back.
#pragma once

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/PassiveByName.h"

namespace brennic::test {

struct PassivesByName {
    PassivesByName() { passives::install_passive_makers(); }
    ~PassivesByName() {
        characters::character_makers() = makers;
        abilities::passive_links() = links;
    }
    PassivesByName(const PassivesByName&) = delete;
    PassivesByName& operator=(const PassivesByName&) = delete;

    characters::CharacterMakers makers = characters::character_makers();
    abilities::PassiveLinks links = abilities::passive_links();
};

}  // namespace brennic::test
