// The adventure party's random name: an adjective and a plural noun drawn from the classes of
// its cats ("data/teamnames.ruk"), arranged as the language's format text asks.
#pragma once

#include <string>
#include <vector>

#include "game/rules/director/Uses.h"

namespace brennic {
class RukObject;
struct Random;
}  // namespace brennic
namespace brennic::cats { class CatData; }

namespace brennic::director {

struct TeamName {
    std::u16string name;  // empty until generated
    bool singular = false;
};

// Draws a new name for the party from `teamnames` (the document of "data/teamnames.ruk") with
// the rules stream. With no cats the name is left as it was. Afterwards the strings database
// holds no global replacement and no gender.
void generate_team_name(const std::vector<const cats::CatData*>& party, const RukObject& teamnames,
                        TeamName& team, Random& r);

// The name the cutscenes show: a lone cat's own name when prefer_cat is set (a placeholder name
// for an empty party), else the team name, generated first when there is none yet.
std::u16string team_name_shown(const std::vector<const cats::CatData*>& party, bool prefer_cat,
                               const RukObject& teamnames, TeamName& team, Random& r);
bool team_name_singular(const std::vector<const cats::CatData*>& party, bool prefer_cat,
                        const RukObject& teamnames, TeamName& team, Random& r);

}  // namespace brennic::director
