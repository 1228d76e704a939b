// Which controls drive menus: the menu widgets look this up in the shared scene and navigate
// with its confirm, cancel, four directions and the two page controls. The game provides one
// for its own control set; without it the widgets make one for the engine's menu controls.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

class ControlSet;
struct Control;

class MenuControlMapping : public DeriveComponentWithBoilerplate<MenuControlMapping, Component, 18> {
public:
    ControlSet* control_set = nullptr;
    Control* confirm = nullptr;
    Control* cancel = nullptr;
    Control* left = nullptr;
    Control* right = nullptr;
    Control* up = nullptr;
    Control* down = nullptr;
    Control* page_back = nullptr;
    Control* page_forward = nullptr;
};

}  // namespace brennic
