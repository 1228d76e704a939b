/*
 * Builds a party's name from an adjective and a noun drawn from the word groups of its cats'
 * classes, set into a format text. The noun is read first, because its tags choose which form of
 * the adjective is used. The result is stored in the TeamName, and the two query functions create
 * it on first need and then reuse it, so the name stays the same until it is emptied. The text
 * database is shared, and its replacements are set for the making and cleared afterwards.
 */
#include "game/rules/director/TeamName.h"

#include "game/rules/cats/CatData.h"
#include "util/core/RandomShuffle.h"
#include "util/ruk/RukObject.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::director {

void generate_team_name(const std::vector<const cats::CatData*>& party, const RukObject& teamnames,
                        TeamName& team, Random& r) {
    StringsDatabase& strings = strings_database();
    const RukObject& formats = teamnames.child("formats");
    // A data folder without team names (or a group without words) names no team rather than
    // ending the game at the departure.
    std::string format_key = formats.child("format").get_string_or("");
    team.singular = false;
    // The caller's party keeps its order; the shuffled copy decides which cats lend their class.
    std::vector<const cats::CatData*> cats = party;
    random_shuffle(cats, r);
    // The name stays empty here, so a later query tries again.
    if (cats.empty()) return;
    std::string adjective_group = cats[0]->class_name;
    // A lone cat supplies both groups.
    std::string noun_group = cats.size() > 1 ? cats[1]->class_name : cats[0]->class_name;
    // Also makes every lookup below take the gendered variants for the first cat.
    cats::set_cat_text_replacements(*cats[0], "");
    if (random_chance(0.25, r)) adjective_group = "Misc";
    if (random_chance(0.25, r)) noun_group = "Misc";
    std::u16string adjective = strings.get_text(teamnames.child(adjective_group).child("adjectives").random_item(r).get_string_or(""));
    std::u16string noun = strings.get_text(teamnames.child(noun_group).child("nouns").random_item(r).get_string_or(""));

    // Tags and word share one text: "a2|singular|Crew" selects form 2, marks the name as singular
    // and leaves "Crew" as the noun.
    int form = 0;
    if (noun.find(u'|') != std::u16string::npos) {
        for (const std::u16string& part : split_at_bars(noun)) {
            if (part == u"singular")
                team.singular = true;
            else if (part == u"a0" || part == u"male")
                form = 0;
            else if (part == u"a1" || part == u"female")
                form = 1;
            else if (part.size() == 2 && part[0] == u'a' && part[1] >= u'2' && part[1] <= u'9')
                form = part[1] - u'0';
            else
                noun = part;
        }
    }
    if (adjective.find(u'|') != std::u16string::npos) {
        const std::vector<std::u16string> parts = split_at_bars(adjective);
        int counter = 0;
        bool first_form = true;
        for (const std::u16string& part : parts) {
            const std::string token = wide_to_utf8(part);
            // A part that is the name of a format switches the format and is not counted as a
            // form, so it does not shift the numbers of the others.
            if (formats.contains(token)) {
                const RukObject& entry = formats.child(token);
                if (entry.type == RukObject::Type::String || entry.type == RukObject::Type::Number ||
                    entry.type == RukObject::Type::Bool)
                    format_key = entry.get_string();
                continue;
            }
            // The first form is taken in any case and stands if the wanted one is missing:
            // "Brave|Bold|Grim" gives "Grim" for form 2, while "Brave|Bold" gives "Brave".
            if (counter == form || first_form) {
                adjective = part;
                first_form = false;
            }
            ++counter;
        }
    }
    strings.set_static_replacement(u"{Adjective}", adjective);
    strings.set_static_replacement(u"{Nouns}", noun);
    // Both words must be set before this line, which fills them into the format.
    team.name = strings.do_replacements(strings.lookup(format_key, true));
    // Nothing of this name's making may leak into later texts: not the cat's placeholders, and
    // not any token set before either.
    strings.clear_static_replacements();
    strings.set_gender(3);
}

std::u16string team_name_shown(const std::vector<const cats::CatData*>& party, bool prefer_cat,
                               const RukObject& teamnames, TeamName& team, Random& r) {
    // The name is made even when the cat's own name is returned instead, so `r` is drawn from in
    // either case.
    if (team.name.empty()) generate_team_name(party, teamnames, team, r);
    if (prefer_cat && party.size() == 1) return party[0]->GetDisplayName();
    if (prefer_cat && party.empty()) {
        StringsDatabase& strings = strings_database();
        return strings.do_replacements(strings.lookup("NO_CHARACTER_NAME", true));
    }
    return team.name;
}

bool team_name_singular(const std::vector<const cats::CatData*>& party, bool prefer_cat,
                        const RukObject& teamnames, TeamName& team, Random& r) {
    // `singular` is settled while the name is made, so a missing name is generated before it is
    // read.
    if (team.name.empty()) generate_team_name(party, teamnames, team, r);
    if (prefer_cat && party.size() == 1) return true;
    if (prefer_cat && party.empty()) return false;
    return team.singular;
}

}  // namespace brennic::director
