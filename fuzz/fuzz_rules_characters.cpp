// Reads arbitrary bytes as a file of character definitions ("data/characters/*.ruk"), as a mod
// may replace it, and sets a character up from each of its first definitions in a battle scene of
// the rules alone: a definition the set-up cannot use is refused with a message, never the end
// of the program.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "fuzz/RulesFuzzSupport.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using namespace brennic::battlefield;
using namespace brennic::characters;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    static const bool quiet = [] {
        // Only the rules' deliberate fatal errors end an input; any other is a finding.
        rules_fuzz::install_fatal_filter(rules_fuzz::kDataFatalMessages);
        return true;
    }();
    (void)quiet;
    ruk_error_callback() = [](const std::string&) {};
    ruk_fatal_callback() = [](const std::string&) {};
    auto content = std::make_shared<CharacterContent>();
    content->characters = RukObject::load_from_text(std::string_view(reinterpret_cast<const char*>(data), size));
    content->elite_buffs = content->characters.child("elite_buffs");
    set_character_content(content);
    try {
        auto director = std::make_unique<Director>();
        director->seed_random(size);
        Scene* scene = director->CreateScene("Battle");
        Entity* field = scene->create_entity();
        scene->AddComponent<TacticsGrid>(field)->resize(8, 8);
        scene->AddComponent<TurnControl>(field);
        int made = 0;
        for (const RukObject& definition : content->characters) {
            if (++made > 8) break;
            UpgradeSpawnToChampion(definition.name, true);
            auto streams = director->use_streams();
            Character* c = scene->AddComponent<Character>(scene->create_entity());
            try {
                c->init(definition.name, false, true);
            } catch (const CharacterDataError&) {
            }
        }
    } catch (const rules_fuzz::ExpectedFatal&) {
    }
    set_character_content(nullptr);
    return 0;
}
