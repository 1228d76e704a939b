// Loading the character definitions and elite buffs, and making abilities, passives and brains
// by name for the set-up.
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/PassiveMarks.h"

#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/RunningContent.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/content/ContentLoading.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/NameChecks.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/ProcessHooks.h"

namespace brennic::characters {
namespace {

RunningContent<CharacterContent>& running_character_content() {
    static RunningContent<CharacterContent> content("default character content");
    return content;
}

bool content_ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::shared_ptr<CharacterContent> CharacterContent::load(ContentErrors& errors) {
    auto c = std::make_shared<CharacterContent>();
    WorkTable work;
    merge_content_folder("data/characters", "Object", work, errors);
    c->characters = expand_variants(work, "Character", "data/characters", errors);
    c->origins = std::move(work.origins);
    c->elite_buffs = load_content_ruk("data/elite_buffs.ruk", errors);
    c->boss_elite_buffs = load_content_ruk("data/boss_elite_buffs.ruk", errors);
    c->decision_presets = load_content_ruk("data/ai_presets/decision_presets.ruk", errors);
    c->move_presets = load_content_ruk("data/ai_presets/move_presets.ruk", errors);
    // A name no maker answers to is a typo: named here by file and entry, and in battle warned of
    // and left out (a passive), stood through every turn (a brain) or played on the default
    // weights (a preset).
    content::NameChecks names(errors, c->decision_presets, c->move_presets);
    for (const RukObject& d : c->characters.children) {
        const auto file = [&] { return c->file_of(d.name); };
        names.passive_list(d.child("passives"), file, [&] { return d.name + ".passives"; });
        if (d.child("passives").type != RukObject::Type::Object) continue;
        for (const RukObject& p : d.child("passives").children)
            if (p.name == "DiceBehavior")
                if (const std::string fault = passives::dice_size_fault(&p); !fault.empty())
                    errors.add(content_source_of(file()), d.name + ".passives." + p.name, fault);
    }
    for (const RukObject& d : c->characters.children)
        for (const char* key : {"ai", "ai_if_spawned_as_enemy"})
            names.ai_block(d.child(key), [&] { return c->file_of(d.name); }, [&] { return d.name + "." + key; });
    for (const auto& elite : {std::pair{&c->elite_buffs, "data/elite_buffs.ruk"},
                              std::pair{&c->boss_elite_buffs, "data/boss_elite_buffs.ruk"}})
        for (const RukObject& buff : elite.first->children)
            names.passive_list(buff.child("passives"), [&] { return std::string(elite.second); },
                               [&] { return buff.name + ".passives"; });
    return c;
}

std::string CharacterContent::file_of(std::string_view name) const {
    auto it = origins.find(name);
    return it != origins.end() ? it->second : std::string("data/characters");
}

const RukObject& CharacterContent::GetEliteBuff(std::string_view name, bool boss, bool* from_boss_table) const {
    if (from_boss_table) *from_boss_table = false;
    if (name.substr(0, 4) == "Boss") {
        name.remove_prefix(4);
        if (boss || !elite_buffs.child(name).exists()) {
            if (from_boss_table) *from_boss_table = true;
            return boss_elite_buffs.child(name);
        }
    }
    return elite_buffs.child(name);
}

const CharacterContent& character_content() { return running_character_content().get(); }

void set_character_content(std::shared_ptr<const CharacterContent> content) { running_character_content().install(std::move(content)); }

CharacterMakers& character_makers() {
    static ProcessHook<CharacterMakers> hook("character makers");
    return hook.get();
}

Ability* CreateAbility(Character* owner, const std::string& name) {
    if (name.empty() || name == "None") return nullptr;
    if (character_makers().ability) return character_makers().ability(owner, name);
    return new Ability(owner, name);
}

Passive* attach_passive(const std::string& class_name, Character* owner, const RukObject& data, bool flag) {
    const auto& make = character_makers().passive_with_data;
    return make ? make(class_name, owner, data, flag) : nullptr;
}

Passive* attach_passive(const std::string& class_name, Character* owner, int level) {
    const auto& make = character_makers().passive_with_level;
    return make ? make(class_name, owner, level) : nullptr;
}

Brain* attach_brain(const std::string& class_name, Character* owner, const RukObject& ai) {
    const auto& make = character_makers().brain;
    return make ? make(class_name, owner, ai) : nullptr;
}

bool UpgradeSpawnToChampion(const std::string& name, bool allow_boss) {
    // The name and every name its alternative spawn pools reach, each once and without recursion:
    // a mod's pool may name its own character, or start a chain longer than the stack allows.
    // Every one of them must allow the upgrade; only the first may be a boss.
    std::vector<std::string> pending{name};
    std::set<std::string, std::less<>> seen{name};
    for (bool first = true; !pending.empty(); first = false) {
        const std::string n = std::move(pending.back());
        pending.pop_back();
        const RukObject& d = character_content().definition(n);
        const RukObject& props = d.child("properties");
        if (!props.child("can_be_champion").get_bool_or(true)) return false;
        if (content_ends_with(n, "_Champion") || content_ends_with(n, "_Elite")) return false;
        if (props.child("inanimate").get_bool_or(false)) return false;
        const std::string type = props.child("type").get_string_or("normal");
        if (type == "object") return false;
        if (type == "boss" && !(first && allow_boss)) return false;
        for (const RukObject& alt : d.child("alt_spawn_pool")) {
            // A pool entry is a name, or a weighted entry keyed by the name.
            std::string alt_name = alt.name.empty() ? alt.get_string_or("") : alt.name;
            if (seen.insert(alt_name).second) pending.push_back(std::move(alt_name));
        }
    }
    return true;
}

}  // namespace brennic::characters
