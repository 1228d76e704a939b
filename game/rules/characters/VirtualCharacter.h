// Stands in for a battle character where abilities are built and their numbers shown without a
// battle (tooltips, the ability chooser, cat screens): a cat's combat stats, the abilities made
// for it, and the evaluation of ability data values written as expressions over those stats.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/characters/Uses.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::characters {

class VirtualCharacter : public DeriveComponentWithBoilerplate<VirtualCharacter, Component, 2173> {
public:
    // Makes an ability of a class for a virtual character from its definition: construction by
    // name, unless a test puts its own maker here. Unset, no ability can be made.
    using AbilityMaker = std::unique_ptr<Ability> (*)(const std::string& class_name, VirtualCharacter* owner,
                                                      const RukObject& definition);
    static AbilityMaker ability_maker;

    VirtualCharacter();
    ~VirtualCharacter() override;

    // The cat's effective stats, and what the battle derives from them.
    void init(CatData* from);
    // A number as it stands; a text as an expression over the stats and the arguments. An
    // expression that does not compile gives the default: silently when quiet, else a fatal
    // content error.
    double deval(const RukObject& value, double fallback, int32_t level, int32_t durability, int32_t item_aux, int32_t x,
                 bool quiet) const;
    // The floor of deval; the smallest int32 when it lies outside the int32 range.
    int32_t deval_int(const RukObject& value, int32_t fallback, int32_t level, int32_t durability, int32_t item_aux,
                      int32_t x, bool quiet) const;
    // Destroys the abilities it keeps.
    void end() override;

    int32_t str = 5, dex = 5, con = 5, int_ = 5, spd = 5, cha = 5, lck = 5, mov = 5;
    int32_t bonus_melee_damage = 0;
    int32_t bonus_ranged_damage = 0;
    int32_t bonus_range = 0;
    std::vector<std::unique_ptr<Ability>> abilities;
    CatData* cat = nullptr;
};

// An ability of the content's abilities by name, made for the virtual character; kept (owned by
// it) when keep is set, else owned by the caller. Null for an unknown name.
std::unique_ptr<Ability> CreateVirtualAbility(VirtualCharacter& owner, const RukObject& abilities,
                                              const std::string& name, bool keep, Ability** kept = nullptr);

// A data value that deval cannot read (a text that is neither a percentage nor a formula that
// compiles): named once a process with its key and who read it, and read as the default. The
// evaluator's fatal error it was ended the game over one slip in a mod's passive or ability.
double unreadable_formula(const RukObject& value, double default_value, const std::string& reader);

}  // namespace brennic::characters
