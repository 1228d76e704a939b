// Passives that only carry looks: the cat art reads their data itself when it rebuilds (from the
// cat's own effect entries), so all they do is ask the owner's art to rebuild when they arrive,
// and a tint when it goes as well. Battle rules never read them.
#pragma once

#include <string>

#include "game/rules/passives/Passive.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// Data: "mul", "add" and "ignore_if_str_aux_equals", read by the art for the worn item.
class TintItem : public DeriveComponentWithBoilerplate<TintItem, Passive, 2064> {
public:
    void OnInit() override;
    void OnRemove() override;
};

// Data: an object of part names to factors.
class CatPartsSizeScale : public DeriveComponentWithBoilerplate<CatPartsSizeScale, Passive, 459> {
public:
    void OnInit() override;
};

// Data: the name of the face the cat wears when nothing asks for another.
class SetDefaultFacePassive : public DeriveComponentWithBoilerplate<SetDefaultFacePassive, Passive, 1693> {
public:
    void OnInit() override;
};

// Attaches one of the passives above by its class name to the owner's entity, set up from the
// data; null for every other name and for an owner without an entity.
Passive* attach_cat_look_passive(const std::string& class_name, Character* owner, const RukObject& data);

}  // namespace brennic::passives
