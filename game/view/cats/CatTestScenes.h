// The developer scenes of the cats, opened at start instead of the title ("testscene" setting):
// "pedigreetest", the breeding test on the campaign's cat database (one of its own when no
// campaign runs), and "familytree", the family tree of a kitten bred four generations deep from
// random strays, over that breeding test;
// "singingtest", four cats that sing along with the music and make their sounds on demand;
// "trailercats", a new random cat in the trailer's event art; "ragdolltest", a cat to drag by its
// ragdoll.
#pragma once

#include <string>
#include "game/view/cats/Uses.h"

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::cats {

class CatDatabase;

// Breeds a family: 16 strays, then pairs of each generation, down to one kitten (returned).
int64_t breed_demo_family(CatDatabase& database);
void open_cat_test_scene(Director& director, const std::string& which);

}  // namespace brennic::cats
