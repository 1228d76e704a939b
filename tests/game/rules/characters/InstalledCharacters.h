// Character definitions from a ruk text, installed as the game's character content for the life of
// the object.
#pragma once
#include <memory>
#include <string>

#include "../cats/CatTestContent.h"
#include "game/rules/characters/CharacterContent.h"

using namespace brennic::characters;

namespace brennic::test {

class InstalledCharacters {
public:
    explicit InstalledCharacters(const std::string& text) {
        auto c = std::make_shared<CharacterContent>();
        c->characters = ruk(text);
        set_character_content(c);
    }
    ~InstalledCharacters() { set_character_content(nullptr); }
    InstalledCharacters(const InstalledCharacters&) = delete;
    InstalledCharacters& operator=(const InstalledCharacters&) = delete;
};

}  // namespace brennic::test
