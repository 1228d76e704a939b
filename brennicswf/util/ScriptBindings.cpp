// The binding table: keys by argument letters, the implicit-clip fallback, and the warning of a
// refused call.
#include "brennicswf/util/ScriptBindings.h"

#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

namespace binding_detail {

// Looks up bound functions by a key made of the name and one letter per argument, and words the
// warning when a stored wrapper refuses its arguments. ScriptBindings::call builds the key with
// letters, tries it as given and then with a clip in front, and runs what it finds.
std::string describe(const std::string& name, const std::string& letters) {
    std::string text = name + "(";
    for (size_t i = 0; i < letters.size(); ++i) {
        if (i != 0)
            text += ", ";
        text += letters[i];
    }
    return text + ")";
}

void refuse_call(const std::string& name, const std::string& wanted, const std::vector<Param>& args) {
    std::string given;
    for (const Param& p : args) {
        char letter = p.type_letter();
        // A pointer that is no live object of the kind wanted shows as such.
        if (letter == 'p' && p.to_pointer() == nullptr)
            letter = '0';
        given += letter;
    }
    log_warning("auto", "Script call " + describe(name, given) + " refused: the bound function takes " +
                            describe(name, wanted));
}

} // namespace binding_detail

// Built on first use, so other static initialisers can already bind into it.
ScriptBindings& ScriptBindings::global() {
    static ScriptBindings table;
    return table;
}

std::string ScriptBindings::letters(const std::vector<Param>& args) {
    std::string out;
    out.reserve(args.size());
    for (const Param& p : args)
        out += p.type_letter();
    return out;
}

bool ScriptBindings::call(const std::string& name, std::vector<Param>& args, DisplayObject* implicit) {
    const std::string given = letters(args);
    auto found = functions.find(name + given);
    if (found == functions.end() && implicit != nullptr) {
        // For example, "goto" with one number is tried as "goton", then as "gotopn". The implicit
        // object is inserted into the caller's own vector and stays there after the call.
        found = functions.find(name + "p" + given);
        if (found != functions.end())
            args.insert(args.begin(), Param::from_pointer(implicit));
    }
    if (found == functions.end())
        return false;
    if (!found->second) {
        log_warning("auto", "Script function " + found->first + " is bound to nothing; the call is dropped");
        // True means the name was found, so the caller does not treat it as unbound.
        return true;
    }
    found->second(args);
    return true;
}

} // namespace brennic::swf
