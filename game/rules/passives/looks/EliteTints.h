// The colour an elite wears: a flat colour blended over its art, or its art's colours multiplied
// toward a colour, composed onto the character's tint at every step while it lives and after; and
// the colour set once on the art itself.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: a colour name; [name amount]; [r g b]; [r g b amount].
template <class Self, int32_t Id> class EliteTintBase : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override;
    void update() override;
    // Per red, green, blue (alpha is never changed): multiplied first, then added.
    float multiply[3] = {1.0f, 1.0f, 1.0f};
    float add[3] = {0.0f, 0.0f, 0.0f};
};

// Blends toward the flat colour: a quarter of it unless the data says how much.
class EliteFlatTint : public EliteTintBase<EliteFlatTint, class_id::EliteFlatTint> {
public:
    static constexpr double kAmount = 0.25;
    static void set(EliteFlatTint& t, const float (&colour)[3], double amount);
};

// Multiplies toward the colour: half way unless the data says how much.
class EliteTint : public EliteTintBase<EliteTint, class_id::EliteTint> {
public:
    static constexpr double kAmount = 0.5;
    static void set(EliteTint& t, const float (&colour)[3], double amount);
};

// The art's own colour, set once as the passive starts and kept after it goes: an illusion's
// bluish see-through look (data: the alpha, 0.7), or the data's eight numbers (the red, green, blue
// and alpha multipliers, then their offsets).
class IllusionTint : public DeriveComponentWithBoilerplate<IllusionTint, Passive, class_id::IllusionTint> {
public:
    void OnInit() override;
};

class AdvancedTint : public DeriveComponentWithBoilerplate<AdvancedTint, Passive, class_id::AdvancedTint> {
public:
    void OnInit() override;
};

}  // namespace brennic::passives
