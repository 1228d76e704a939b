// Declares a component class: class BloodRain : public DeriveComponentWithBoilerplate<BloodRain,
// GlobalModifier, 354>. The instance gives the class the four identity operations of Component and
// a pool of its own, taking the name from ComponentClassTable.inc; a class whose name or direct base
// disagrees with the table's entry for its id does not compile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/ComponentClassTable.h"

namespace brennic {
namespace boilerplate_detail {

// T's name as the compiler spells it, without namespaces or enclosing scopes. GCC writes
// "... [with T = ns::Name; std::string_view = ...]", clang "... [T = ns::Name]".
template <class T>
constexpr std::string_view declared_name() {
    std::string_view s = __PRETTY_FUNCTION__;
    const size_t begin = s.find("T = ");
    if (begin == std::string_view::npos) return {};
    s.remove_prefix(begin + 4);
    s = s.substr(0, s.find_first_of(";]"));
    const size_t scope = s.rfind("::");
    if (scope != std::string_view::npos) s.remove_prefix(scope + 2);
    return s;
}

constexpr bool table_base_is(int32_t id, int32_t base_id) {
    const int i = component_class_index(id);
    return i >= 0 && kComponentClasses[i].base == base_id;
}

constexpr std::string_view table_name(int32_t id) {
    const int i = component_class_index(id);
    return i >= 0 ? kComponentClasses[i].name() : std::string_view();
}

constexpr TypeIdChain extend_chain(TypeIdChain chain, int32_t id) {
    chain.ids[chain.count] = id;
    ++chain.count;
    return chain;
}

}  // namespace boilerplate_detail

template <class Self, class Base, int32_t Id>
class DeriveComponentWithBoilerplate : public Base {
    static_assert(Id > 0 && component_class_index(Id) >= 0,
                  "no class of ComponentClassTable.inc holds this class id");
    static_assert(boilerplate_detail::table_base_is(Id, Base::kTypeId),
                  "the direct base differs from the one ComponentClassTable.inc gives this class id");
    static_assert(boilerplate_detail::declared_name<Base>() == boilerplate_detail::table_name(Base::kTypeId),
                  "the base class is not itself declared through DeriveComponentWithBoilerplate");
    static_assert(boilerplate_detail::declared_name<Self>() == boilerplate_detail::table_name(Id),
                  "the class name differs from the one ComponentClassTable.inc gives this class id");
    static_assert(Base::kTypeIdChain.count < 16, "a class may lie at most 15 levels below Component");

    static constexpr std::string_view kName = boilerplate_detail::table_name(Id);

public:
    QUILL_POOLED_CLASS(Self)

    static constexpr int32_t kTypeId = Id;
    static constexpr const char* kTypeName = kName.data();
    static constexpr TypeIdChain kTypeIdChain = boilerplate_detail::extend_chain(Base::kTypeIdChain, Id);

    using Base::Base;

    std::string type_name() const override { return std::string(kName); }
    int32_t type_id() const override { return Id; }
    // Length first, then bytes; a miss goes straight to the base's own test, not through the vtable.
    bool IsA(std::string name) const override {
        if (name == kName) return true;
        return Base::IsA(std::move(name));
    }
    const TypeIdChain* type_id_chain() const override { return &kTypeIdChain; }
};

}  // namespace brennic
