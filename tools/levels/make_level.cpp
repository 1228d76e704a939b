// Writes a battle level file (".lvl") from a ruk description, for the demo and for tests:
//     make_level <description.ruk> <out.lvl>
// The description:
//     spawns spawns.ruk           # the spawn and tile tables under "data/"
//     tiles tiles.ruk
//     origin [0 0]                # a stored column c and row r lie at (c - x, r - y)
//     rows [ "1 1 2" "1 r4:1/3,2/1 2" ]
//         # one text per row of the ground layer: tile ids, 0 for a blank tile, or a random
//         # choice "r<group>:<id>/<weight>,..." (group 0 rolls on its own)
//     spawns_at [ { x 1 y 2 id 3 wave 0 } { x 4 y 4 group 2 choose [[3 1] [5 2]] } ]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "resource_manager/LevelFile.h"
#include "util/ruk/RukObject.h"

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "make_level: " << message << "\n";
    std::exit(1);
}

brennic::LevelCell parse_cell(const std::string& word) {
    brennic::LevelCell cell;
    if (word.empty() || word[0] != 'r') {
        cell.value = static_cast<uint16_t>(std::stoul(word));
        return cell;
    }
    const size_t colon = word.find(':');
    if (colon == std::string::npos) fail("a random cell needs r<group>:<id>/<weight>,...: " + word);
    cell.value = brennic::LevelResource::kChoiceValue;
    cell.roll_index = static_cast<uint8_t>(std::stoul(word.substr(1, colon - 1)));
    std::stringstream choices(word.substr(colon + 1));
    for (std::string choice; std::getline(choices, choice, ',');) {
        const size_t slash = choice.find('/');
        if (slash == std::string::npos) fail("a choice needs <id>/<weight>: " + choice);
        cell.choices.push_back({static_cast<uint16_t>(std::stoul(choice.substr(0, slash))),
                                static_cast<uint16_t>(std::stoul(choice.substr(slash + 1)))});
    }
    return cell;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: make_level <description.ruk> <out.lvl>");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) fail(std::string("cannot read ") + argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const brennic::RukObject root = brennic::RukObject::load_from_text(text.str());

    brennic::LevelResource level;
    level.spawn_table_name = root.child("spawns").get_string_or("spawns.ruk");
    level.tile_table_name = root.child("tiles").get_string_or("tiles.ruk");
    level.origin_x = root.child("origin").item(0).get_int_or(0);
    level.origin_y = root.child("origin").item(1).get_int_or(0);
    auto& layer = level.layers.emplace_back();
    for (const brennic::RukObject& row : root.child("rows")) {
        auto& cells = layer.emplace_back();
        std::stringstream words(row.get_string_or(""));
        for (std::string word; words >> word;) cells.push_back(parse_cell(word));
        if (cells.size() != layer.front().size()) fail("rows differ in width");
    }
    for (const brennic::RukObject& spawn : root.child("spawns_at")) {
        brennic::LevelObject& o = level.objects.emplace_back();
        o.x = static_cast<int16_t>(spawn.child("x").get_int_or(0));
        o.y = static_cast<int16_t>(spawn.child("y").get_int_or(0));
        o.wave = static_cast<uint8_t>(spawn.child("wave").get_int_or(0));
        const brennic::RukObject& choose = spawn.child("choose");
        if (choose.exists()) {
            o.value = brennic::LevelResource::kChoiceValue;
            o.roll_index = static_cast<uint8_t>(spawn.child("group").get_int_or(0));
            for (const brennic::RukObject& c : choose)
                o.choices.push_back({static_cast<uint16_t>(c.item(0).get_int_or(0)),
                                     static_cast<uint16_t>(c.item(1).get_int_or(1))});
        } else {
            o.value = static_cast<uint16_t>(spawn.child("id").get_int_or(0));
        }
    }
    const std::vector<uint8_t> bytes = brennic::encode_level(level);
    const std::string out_path = argv[2];
    const std::string temporary = out_path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) fail("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), out_path.c_str()) != 0) fail("cannot write " + out_path);
    return 0;
}
