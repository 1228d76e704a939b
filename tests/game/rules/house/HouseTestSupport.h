// What the house tests share: a small house of data (three rooms on two floors, the box, the
// pipe, the strays' door), written into a data folder of the test's own.
#pragma once

#include <string>

namespace brennic::test {

// Two rooms open from the start ("Default"), the attic behind an upgrade; the large room has
// ten standable cells, the small one three.
inline const char* kTestHouseRuk = R"(
houses {
  House1 {
    bg_placements_frame small
    movieclip_bg HouseBackground
    movieclip_fg HouseForeground
    room_positions { Floor1_Large [1 1] Floor1_Small [13 1] Floor2_Attic [1 9] }
    aux_positions { ButchBox [20 1] StraySpawn [-5 1] HousePipe [22 1]
                    Roof_LeftEdge [0 15] Roof_Top [10 20] Roof_RightEdge [20 15] }
  }
}
rooms {
  Floor1_Large { interstitial_bg_frame livingroom movieclip RoomLarge width 10 height 4 }
  Floor1_Small { interstitial_bg_frame kitchen movieclip RoomSmall width 3 height 3 }
  Floor2_Attic { interstitial_bg_frame attic movieclip RoomAttic width 6 height 3 }
}
upgrades {
  Default { unlock_room [Floor1_Large Floor1_Small] set_house House1 }
  Attic { prereq Default unlock_room Floor2_Attic }
}
)";

}  // namespace brennic::test
