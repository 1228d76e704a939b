// The house's developer console commands, each answered while its owner (the day's house, or the
// house scene for the furniture commands) lives.
#pragma once

namespace brennic::house {

class House;
class HouseTest;

// "upgrade", "upgrade_all", "upgrade_all_nobasement", "max_npc_favor", "interstitial_test",
// "spawn_custom_stray" and "house_weather".
void register_house_commands(House& house);
// "get_furniture" and "get_rare_furniture".
void register_furniture_commands(HouseTest& host);

}  // namespace brennic::house
