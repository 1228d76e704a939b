// The fight of the auras' and the double casts' tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/passives/CoreFamilies.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/game/rules/abilities/DemoAbilityFiles.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "util/ruk/RukObject.h"

namespace auras_double_casts_test {

using namespace brennic;

// Parses a passive from text and attaches it to a character, its first item giving both the class
// name and the data. Each parsed node is held by pointer, so the entry handed over stays at its
// address while later calls grow the vector.
struct Given {
    std::vector<std::unique_ptr<RukObject>> nodes;
    Passive* operator()(Character* c, const std::string& text) {
        nodes.push_back(std::make_unique<RukObject>(RukObject::load_from_text(text)));
        const RukObject& entry = nodes.back()->item(0);
        return attach_passive_of_class(entry.name, c, entry, false);
    }
};

}  // namespace auras_double_casts_test
