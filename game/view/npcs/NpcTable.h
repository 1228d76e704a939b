// What the NPC map and the offices know of each of the eight NPCs, by NPC number: the map's
// button and clip names, the bits a given cat carries, the office's texts, music, script and shop.
#pragma once

#include <array>
#include <cstdint>

#include "game/rules/director/NPCFavor.h"

namespace brennic::npcs {

struct NpcScreens {
    const char* key;
    // The pipe that plays "exit" when the NPC is given a cat.
    const char* pipe;
    // Added to the given cat's flags (Steven keeps none: the cat is gone for good).
    uint64_t cat_bits;
    const char* name_key;
    const char* office_name_key;
    // The office's music entry, and the NPC script's file under data/npc_scripts/.
    const char* office;
    const char* script;
    // The intro card's frame of the tileset behind the office's name.
    const char* tileset_label;
    // The house shop the office sells from (null: none).
    const char* shop;
};

inline constexpr std::array<NpcScreens, director::NPC::NPC_COUNT> kNpcScreens = {{
    {"beanies", "beaniespipe", 0x801, "NPC_NAME_BEANIES", "NPCOFFICE_NAME_BEANIES", "beanies_office", "beanies_progression.ruk", "Beanies", nullptr},
    {"butch", "butchpipe", 0x1001, "NPC_NAME_BUTCH", "NPCOFFICE_NAME_BUTCH", "butch_office", "butch_progression.ruk", "Butch", nullptr},
    {"tink", "tinkpipe", 0x2001, "NPC_NAME_TINK", "NPCOFFICE_NAME_TINK", "tink_office", "tink_progression.ruk", "Tink", nullptr},
    {"frank", "frankpipe", 0x10001, "NPC_NAME_FRANK", "NPCOFFICE_NAME_FRANK", "frank_office", "frank_progression.ruk", "Frank", nullptr},
    {"jack", "jackpipe", 0x20001, "NPC_NAME_JACK", "NPCOFFICE_NAME_JACK", "jack_office", "jack_progression.ruk", "Jack", "JackShop"},
    {"tracy", "tracypipe", 0x4001, "NPC_NAME_TRACY", "NPCOFFICE_NAME_TRACY", "tracy_office", "tracy_progression.ruk", "Tracy", "TracyHouseShop"},
    {"organ", "organpipe", 0x8001, "NPC_NAME_ORGANGRINDER", "NPCOFFICE_NAME_ORGANGRINDER", "organ_office", "organ_progression.ruk", "OrganGrinder", "OrganShop"},
    {"steven", "trashpipe", 0, "NPC_NAME_STEVEN", "NPCOFFICE_NAME_STEVEN", "steven_office", "steven_progression.ruk", "Steven", nullptr},
}};

}  // namespace brennic::npcs
