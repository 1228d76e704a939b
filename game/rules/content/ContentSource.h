// Where loaded content came from, so that every complaint about it names the file, the key and
// the mod folders that made it what it is, and the reading of keys that content loaders share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/rules/content/Uses.h"
#include "util/memory/FlatHashMap.h"
#include "util/ruk/RukObject.h"

namespace brennic::content {

struct ContentSource {
    // The data file as the game asks for it ("data/tiles.ruk").
    std::string file;
    // The mod folders that hold the file or a patch of it (".append", ".merge", ".patch"), in
    // load order; empty when the base data alone made it.
    std::vector<std::string> mod_folders;
};

// The file each definition of a table was read from, by the definition's name. Filled for every
// definition a load reads and asked only for a message: hashed, so that a set of thousands of
// definitions is not a tree of string comparisons and a node apiece.
using DefinitionOrigins = FlatHashMap<std::string, std::string>;

// The source of a data file over the current data roots (the data folder, then each mod folder).
ContentSource content_source_of(std::string_view file);

class ContentErrors;
// A content file's table from the data layers. A file whose text does not parse is left out
// (the empty table) and recorded in `errors` with the parser's message, so that one broken file
// of a mod is reported by name instead of ending the game.
const RukObject& load_content_ruk(const std::string& path, ContentErrors& errors);
// The same table handed over: the file leaves the resource cache (a later request reads it
// again), and its tree is moved out unless someone else still holds the resource, when it is
// copied. For the definition folders, which the content keeps as its own tables: the cache
// would otherwise hold a second copy of every definition.
RukObject take_content_ruk(const std::string& path, ContentErrors& errors);

// The problems a load found, each a full sentence for the log.
class ContentErrors {
public:
    // Records: <file>: key "<key>": <problem> (mod folder "<folder>" | mod folders "a", "b" |
    // no mod folder).
    void add(const ContentSource& source, std::string_view key, std::string_view problem);
    // Records a whole file that the load left out: besides the log line, the player is told,
    // since everything the file defines is missing and the game cannot say it better later.
    void add_file_left_out(const ContentSource& source, std::string_view problem);

    bool empty() const { return messages_.empty(); }
    const std::vector<std::string>& messages() const { return messages_; }
    // The messages of the files left out, in the order they were found (each is also in messages()).
    const std::vector<std::string>& files_left_out() const { return files_left_out_; }

private:
    std::vector<std::string> messages_;
    std::vector<std::string> files_left_out_;
};

// Reads a key into a field that already holds its default: a missing key, or one of another
// type, leaves the field as it was.
inline void read_key(const RukObject& node, std::string_view key, int& value) {
    value = node.child(key).get_int_or(value);
}
inline void read_key(const RukObject& node, std::string_view key, double& value) {
    value = node.child(key).get_number_or(value);
}
inline void read_key(const RukObject& node, std::string_view key, bool& value) {
    value = node.child(key).get_bool_or(value);
}
inline void read_key(const RukObject& node, std::string_view key, std::string& value) {
    value = node.child(key).get_string_or(value);
}

}  // namespace brennic::content
