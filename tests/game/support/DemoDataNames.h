// The names the demo's data gives: every key and text of the ruk files under its data and levels
// folders but the keyword tooltips (a tooltip brings nothing into a battle), with the statuses
// that passives put on a fighter though no data names them.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "util/ruk/RukObject.h"

namespace brennic::demo_names {

inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline RukObject read_ruk(const std::filesystem::path& path) { return RukObject::load_from_text(file_text(path)); }

inline void collect(const RukObject& node, std::set<std::string>& names, bool own_name = true) {
    if (own_name && !node.name.empty()) names.insert(node.name);
    if (node.type == RukObject::Type::String) names.insert(node.string_value);
    // An ability aimed a turn ahead is carried to its firing by the status its key names.
    if (node.name == "delayed_trigger" && node.get_bool_or(false)) names.insert("DelayedTrigger");
    // A fighter kept ready to dodge carries the status its passive tops up.
    if (node.name == "DodgeAttacksEachTurn") names.insert("Dodge");
    // Whoever fells a fighter with a bounty on it carries the stat boost the bounty pays.
    if (node.name == "StatBounty" || node.string_value == "StatBounty") names.insert("AllStatsUp");
    // A fighter that copies a cat carries the status that holds the copy and its own record.
    if (node.name == "T2CopyCat" || node.string_value == "T2CopyCat") names.insert("T2CopyCatInternal");
    for (const RukObject& child : node.children) collect(child, names);
}

// `definitions`: the names the files give their own entries count too (an ability called as a
// status is, is not that status). `files`, when given, counts the files read.
inline std::set<std::string> given(bool definitions = true, size_t* files = nullptr) {
    std::set<std::string> names;
    if (files) *files = 0;
    const std::filesystem::path demo = std::filesystem::path(QUILL_SOURCE_DIR) / "demo";
    for (const char* folder : {"data", "levels"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(demo / folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".ruk") continue;
            if (entry.path().filename() == "keyword_tooltips.ruk") continue;
            const RukObject file = read_ruk(entry.path());
            if (definitions) collect(file, names);
            else
                for (const RukObject& definition : file) collect(definition, names, false);
            if (files) ++*files;
        }
    return names;
}

}  // namespace brennic::demo_names
