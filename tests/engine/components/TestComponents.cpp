// The shared hook journal of the test components.
#include "engine/components/TestComponents.h"

namespace comp_test {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

void note(const Component* c, int tag, const char* hook) {
    journal().push_back(c->type_name() + "#" + std::to_string(tag) + "." + hook);
}

}  // namespace comp_test
