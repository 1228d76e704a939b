/*
 * Plays out one night of the house: cats leave, eat, breed, quarrel, heal, sicken and age, and the
 * calendar moves on a day. run_night builds a Night over the caller's day and context, changes
 * both in place, and returns the cards to show in the order they were made. The phases share the
 * list of cats, addressed by index, along with the pairs and rejections formed on the way, so
 * their order in run() matters. Cats that leave are only marked during the night, and their
 * records are removed after the last phase. The free functions at the end read and write the few
 * values that live either in the save or in the context.
 */
#include "game/rules/house/HouseNight.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/Calendar.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"
#include "util/core/HeldInt.h"

namespace brennic::house {

namespace {

using Cat = HouseDay::Cat;

template <class T> void shuffle(std::vector<T>& list, Random& r) { shuffle_from_back(list, r); }

// One draw; p of 0 or less never succeeds, 1 or more always does.
bool chance(double p) { return random_unit(thread_random) < p; }

std::u16string text(const std::string& key) { return strings_database().get_text(key); }
std::u16string text(const std::string& key, const char* placeholder, const std::u16string& value) {
    return localized_text(key, StringReplacements{{placeholder, value}});
}

// Gives 0 for spring to 3 for winter, the order of the names in calendar(). The table is indexed
// by a month counted from 0, so months 2 to 4 are spring and months 11, 0 and 1 are winter. A
// month outside the table counts as spring.
int32_t season_of(int64_t day) {
    static constexpr int32_t kSeasons[12] = {3, 3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
    const int32_t month = director::calendar_date(day, 0).month;
    return month >= 0 && month < 12 ? kSeasons[month] : 0;
}

// The state of a single night. It holds references to the day and the context, so both must
// outlive it, and its lists start empty, so one object serves one run.
class Night {
public:
    // The generator is the same one chance() draws from, so the rolls of all phases form one
    // sequence. Adding, dropping or reordering a draw changes the results that follow it.
    Night(HouseDay& day, NightContext& c) : day_(day), c_(c), r_(thread_random) {}

    std::vector<NightEvent> run();

private:
    // Looks the record up by id and may give null, which callers have to test unless they already
    // know the cat is alive or dead.
    CatData* cat(const Cat& c) const { return c_.cats->GetCat(c.cat_id); }
    bool alive(const Cat& c) const {
        const CatData* d = cat(c);
        return d && !d->carried_state.dead && !(d->flags & cat_flags::kDied);
    }
    // Not the opposite of alive(): a cat without a record is neither alive nor dead, so the two
    // tests cannot stand in for each other's negation.
    bool dead(const Cat& c) const {
        const CatData* d = cat(c);
        return d && (d->carried_state.dead || (d->flags & cat_flags::kDied));
    }
    // Compares with the current day, so phases that use it must run before calendar() advances
    // that day.
    bool died_today(const Cat& c) const { return cat(c) && cat(c)->departure_day == today(); }
    int64_t today() const { return *c_.current_day; }
    int64_t property(const char* key) const { return night_property(c_, key, 0); }
    bool departed() const { return property("departed_first_real_adventure") != 0; }

    // Uses the area noted for the cat in room_map_, not its present one. A cat removed earlier in
    // the night thus still gets the background of the room it was in, and a cat outdoors gets
    // "outside".
    std::string bg_frame(int64_t id) const {
        auto it = room_map_.find(id);
        if (it == room_map_.end() || it->second < 0) return "outside";
        return day_.areas[size_t(it->second)].interstitial_bg_frame;
    }
    // A cat that lives in the house keeps its record (its family and its cards need it); any
    // other cat leaves the cat database too, or every stray turned away would stay in the save.
    void remove_from_house(Cat& c) {
        // A kept cat is marked gone if it is not dead. For a dead one the record is left as it is.
        if (CatData* d = cat(c); d && (d->flags & cat_flags::kKept)) {
            if (!dead(c)) d->flags |= cat_flags::kGone;
        } else {
            leaving_.push_back(c.cat_id);
        }
        // The entry stays in the day's list with its presence cleared. Erasing it would shift the
        // indices that the phases and the pair list hold.
        c.present = false;
        c.area = -1;
    }
    FurnitureEffects effects(int32_t area) const { return day_.RoomEffects(area, today()); }
    // The shuffle setting draws a number on each call, while the other settings draw none, so
    // callers ask once per card and keep the answer.
    bool pg_chosen() {
        if (c_.pg_interstitials == "on") return true;
        if (c_.pg_interstitials == "shuffle") return chance(0.5);
        return false;
    }
    void append(NightEvent e) {
        // Cards that come without snapshots get the cats as they are now and are marked as showing
        // no change. A phase that wants a before and after must fill cats_before itself, before it
        // alters the cat.
        if (e.cats_before.empty()) {
            for (int64_t id : e.cat_ids)
                if (const CatData* d = c_.cats->GetCat(id)) e.cats_before.push_back(*d);
            e.shows_change = false;
        }
        events_.push_back(std::move(e));
    }
    NightEvent event(const std::string& kind, int64_t main_cat) const {
        NightEvent e;
        e.kind = kind;
        e.bg_frame = bg_frame(main_cat);
        return e;
    }
    // Cats of each area, shuffled; the ordered map visits the areas by index.
    std::map<int32_t, std::vector<size_t>> cats_by_area(bool adults_only);
    // From `list`, weighted by `weight` (chooser, candidate); -1 when the list is empty.
    template <class Weight> int64_t choose(const std::vector<size_t>& list, size_t chooser,
                                           const std::vector<int64_t>& taken, Weight weight);

    void departures();
    void food();
    void droppings();
    void pairing();
    void breed(size_t first, size_t second);
    void rejections();
    void fights();
    void health();
    void ageing();
    void quiet_night();
    void bodies_in_house();
    void spawn_droppings();
    void calendar();
    void progression();

    HouseDay& day_;
    NightContext& c_;
    Random& r_;
    std::vector<NightEvent> events_;
    // Cat id to area as the night began, with tonight's kittens added at birth.
    std::unordered_map<int64_t, int32_t> room_map_;
    // Indices into the day's cats. They stay valid because that list is appended to during the
    // night but not erased from.
    std::vector<std::pair<size_t, size_t>> pairs_;
    // Who wanted and who refused, in that order. pairing() fills the list and rejections() turns
    // it into cards.
    std::vector<std::pair<CatData*, CatData*>> rejections_;
    // Cats to take out of the cat database once the night is over: the night's cards copy their
    // cats as they are appended, and the phases hold plain pointers to records until then.
    std::vector<int64_t> leaving_;
    // What the choices of one phase weigh of each house cat, by index: read once per phase.
    std::unordered_map<size_t, CatData::CatFacts> facts_;
    // Reads a cat's charisma and kitten state on first use and returns the stored copy afterwards.
    // The cat must have a record, which holds for indices from cats_by_area. A phase clears the
    // cache before its first choice so that it does not weigh values from an earlier phase.
    const CatData::CatFacts& facts(size_t i) {
        auto [it, added] = facts_.try_emplace(i);
        if (added) {
            const CatData* d = cat(day_.cats[i]);
            it->second = {d->GetStats().cha, d->IsKitten()};
        }
        return it->second;
    }
};

// Absent and dead cats are left out. Cats outdoors are grouped under their negative area, so
// callers have to skip that group where it does not apply.
std::map<int32_t, std::vector<size_t>> Night::cats_by_area(bool adults_only) {
    std::map<int32_t, std::vector<size_t>> by_area;
    for (size_t i = 0; i < day_.cats.size(); ++i) {
        const Cat& c = day_.cats[i];
        if (!c.present || !alive(c)) continue;
        if (adults_only && cat(c)->IsKitten()) continue;
        by_area[c.area].push_back(i);
    }
    for (auto& [area, list] : by_area) shuffle(list, r_);
    return by_area;
}

// Returns an index into the day's cats, not a position in the list or an id. Example: with weights
// 2, 0 and 6 the sum is 8, and a draw of 0.5 starts at 4. The first cat brings it to 2, the second
// is passed over, and the third brings it to -4 and is chosen.
template <class Weight>
int64_t Night::choose(const std::vector<size_t>& list, size_t chooser, const std::vector<int64_t>& taken, Weight weight) {
    if (list.empty()) return -1;
    std::vector<double> weights;
    double sum = 0;
    for (size_t i : list) {
        const bool excluded = std::find(taken.begin(), taken.end(), day_.cats[i].cat_id) != taken.end();
        const double w = excluded ? 0.0 : weight(chooser, i);
        weights.push_back(w);
        sum += w;
    }
    double left = random_unit(r_) * sum;
    for (size_t k = 0; k < list.size(); ++k) {
        left -= weights[k];
        // The weight test keeps a draw of exactly 0 from choosing an excluded cat at the head of
        // the list.
        if (weights[k] > 0 && left <= 0) return int64_t(list[k]);
    }
    // Reached when no weight is above 0, or when rounding leaves a remainder. The pick is then
    // even over the whole list, including taken cats and the chooser, so callers must test the
    // result again.
    return int64_t(list[size_t(random_index(int(list.size()), r_))]);
}

std::vector<NightEvent> Night::run() {
    for (Cat& c : day_.cats) {
        // Rooms and furniture effects are noted before the first phase, because departures and
        // removals change the cats' areas.
        room_map_[c.cat_id] = c.area;
        if (const CatData* d = cat(c)) c.effects = cat_furniture_effects(*d);
    }
    departures();
    food();
    // Bodies outdoors that did not die today are taken away.
    for (Cat& c : day_.cats)
        if (c.present && c.area < 0 && dead(c) && !died_today(c)) remove_from_house(c);
    droppings();
    pairing();
    rejections();
    // Fights wait until the first real adventure has begun, and day 0 has none.
    if (today() != 0 && departed()) fights();
    health();
    ageing();
    // Must follow the last phase that makes cards, since it adds one only if there are none. The
    // phases after it add no cards.
    quiet_night();
    bodies_in_house();
    spawn_droppings();
    calendar();
    progression();
    for (int64_t id : leaving_) c_.cats->RemoveCat(id);
    return std::move(events_);
}

// Living in an area earns a cat the kept mark. A living cat outdoors goes unless it is kept
// already or retired, so a former resident put outside stays.
void Night::departures() {
    for (Cat& c : day_.cats) {
        CatData* d = cat(c);
        if (!d || !c.present) continue;
        if (c.area >= 0)
            d->flags |= cat_flags::kKept;
        else if (alive(c) && !(d->flags & (cat_flags::kRetired | cat_flags::kKept)))
            remove_from_house(c);
    }
}

// Feeds the cats in random order, so chance decides who goes without when food is short. A cat
// eats from feeders and store, or, if it was already starving, from droppings and then bodies.
// Otherwise it starves a step further. The cards are made after all cats have had their turn.
void Night::food() {
    std::vector<size_t> order;
    for (size_t i = 0; i < day_.cats.size(); ++i) order.push_back(i);
    shuffle(order, r_);
    // Holds indices into the day's droppings. Eaten ones leave this pool at once, but the day's
    // own list must not shrink until the loop is over.
    std::vector<size_t> droppings(day_.droppings.size());
    for (size_t i = 0; i < droppings.size(); ++i) droppings[i] = i;
    shuffle(droppings, r_);
    std::vector<size_t> bodies;
    for (size_t i = 0; i < day_.cats.size(); ++i)
        if (day_.cats[i].present && dead(day_.cats[i])) bodies.push_back(i);
    shuffle(bodies, r_);

    // Refills the feeders from each room's furniture for this night. The sum is rounded half away
    // from zero, so 2.5 gives 3 meals.
    for (size_t a = 0; a < day_.areas.size(); ++a)
        if (day_.areas[a].is_room())
            day_.areas[a].autofeed_count = held_from_double(std::round(effects(int32_t(a)).Sum(furniture_effect::kAutoFeed)));
    int32_t& food = *c_.house_food;
    // The store is cut to its capacity before anyone eats, so a surplus above it feeds nobody.
    food = std::min(food, food_capacity(day_));

    std::vector<size_t> starved, hungry, poop_eaters;
    std::vector<std::pair<size_t, size_t>> eaters;
    std::vector<size_t> eaten_droppings;
    for (size_t i : order) {
        Cat& c = day_.cats[i];
        if (!c.present || !alive(c)) continue;
        CatData* d = cat(c);
        // One meal is the base and the multipliers stack: 2 and 1.5 make a need of 3, while 0.4
        // rounds to 0.
        double product = 1.0;
        for (const RukObject* entry : d->collect_effect_entries("HouseFoodRequirementMultiplier"))
            product *= entry->type == RukObject::Type::Number ? entry->number_value : 1.0;
        // A mod's multipliers may multiply past any count (or to no number at all, infinity times
        // nothing): such a cat needs more than any house holds, or one meal.
        if (!(product == product)) product = 1.0;
        // The clamp keeps the value within 64 bits, since casting a larger one would be undefined.
        const int64_t need = static_cast<int64_t>(std::round(std::clamp(product, -1e18, 1e18)));
        // A cat that needs nothing takes nothing and is no longer starving, even outdoors or with
        // an empty store.
        if (need == 0) {
            d->flags &= ~cat_flags::kStarving;
            continue;
        }
        if (c.area >= 0) {
            HouseDay::Area& area = day_.areas[size_t(c.area)];
            if (food >= need || area.autofeed_count >= need) {
                // The room's feeders first, then the house's food.
                if (need > 0) {
                    // With a need of 3, one meal in the feeders and 5 in the store, the cat takes
                    // 1 and 2, leaving the feeders empty and 3 in the store.
                    const int64_t from_feeders = std::clamp<int64_t>(area.autofeed_count, 0, need);
                    area.autofeed_count = held(area.autofeed_count - from_feeders);
                    food = held(food - (need - from_feeders));
                }
                d->flags &= ~cat_flags::kStarving;
                continue;
            }
        }
        // Only a cat that went hungry before tonight looks for droppings or bodies. Such a meal
        // spares it from Starve() but does not clear the mark, so it is still starving the next
        // night.
        if (d->flags & cat_flags::kStarving) {
            const std::string room = c.area >= 0 ? day_.areas[size_t(c.area)].name : std::string();
            // Matches by room name and requires an area, so a cat outdoors finds none.
            auto found = std::find_if(droppings.begin(), droppings.end(),
                                      [&](size_t k) { return c.area >= 0 && day_.droppings[k].room == room; });
            if (found != droppings.end()) {
                eaten_droppings.push_back(*found);
                poop_eaters.push_back(i);
                *found = droppings.back();
                // The last entry has filled the gap, which is cheap and fine because the pool is
                // shuffled anyway. Each dropping feeds one cat.
                droppings.pop_back();
                continue;
            }
            // The body must lie in the same area, and outdoors counts as one. The cat cannot match
            // itself.
            auto body = std::find_if(bodies.begin(), bodies.end(), [&](size_t k) {
                return k != i && day_.cats[k].present && day_.cats[k].area == c.area;
            });
            if (body != bodies.end()) {
                eaters.emplace_back(i, *body);
                // A body is used up one time in four. Otherwise it stays in the pool and can feed
                // further cats tonight.
                if (chance(0.25)) {
                    remove_from_house(day_.cats[*body]);
                    *body = bodies.back();
                    bodies.pop_back();
                }
                continue;
            }
        }
        // Starve() can kill the cat, so its state is tested afterwards. One that dies joins the
        // bodies at once and may feed starving cats later in the order.
        d->Starve();
        if (alive(c)) {
            hungry.push_back(i);
        } else {
            bodies.push_back(i);
            starved.push_back(i);
        }
    }
    // Sorted and then erased from the highest index down, so the remaining indices stay right:
    // with 1, 4 and 6, removing 6 first leaves 1 and 4 in place.
    std::sort(eaten_droppings.begin(), eaten_droppings.end());
    for (auto it = eaten_droppings.rbegin(); it != eaten_droppings.rend(); ++it) {
        const FurniturePieceEntry& eaten = day_.droppings[*it];
        if (const int32_t a = day_.FindArea(eaten.room); a >= 0) {
            RoomGrid& grid = day_.areas[size_t(a)].grid;
            // Gives the cell back its built-in kind while the entry still tells where the dropping
            // lay.
            grid.set_cell(dropping_cell(eaten), grid.built_in_cell(dropping_cell(eaten)));
        }
        day_.droppings.erase(day_.droppings.begin() + long(*it));
    }

    // Each death gets its own card. Mere hunger gets one card for the first hungry cat, and none
    // on a night when a cat starved.
    for (size_t i : starved) {
        NightEvent e = event("starve", day_.cats[i].cat_id);
        // The replacements are shared by later lookups, so they have to be set for this cat before
        // the text is fetched.
        set_cat_text_replacements(*cat(day_.cats[i]), "");
        e.text = text("HOUSE_INTERSTITIAL_STARVED");
        e.cat_ids = {day_.cats[i].cat_id};
        append(std::move(e));
    }
    if (starved.empty() && !hungry.empty()) {
        NightEvent e = event("hungry", day_.cats[hungry[0]].cat_id);
        // Its text names the cat, as the other food cards do: without the cat's placeholders the
        // card would show the last card's cat, or the bare placeholder.
        set_cat_text_replacements(*cat(day_.cats[hungry[0]]), "");
        e.text = text("HOUSE_INTERSTITIAL_STARVING");
        e.cat_ids = {day_.cats[hungry[0]].cat_id};
        append(std::move(e));
    }
    if (!eaters.empty()) {
        NightEvent e = event("eatCat", day_.cats[eaters[0].first].cat_id);
        set_cat_text_replacements(*cat(day_.cats[eaters[0].first]), "");
        e.text = text("HOUSE_INTERSTITIAL_CANNIBALISM");
        // The eaten cat may have left the house above, yet its record is still in the database, so
        // append() can copy both cats.
        e.cat_ids = {day_.cats[eaters[0].first].cat_id, day_.cats[eaters[0].second].cat_id};
        append(std::move(e));
    }
    // At most one of the two scavenging cards is shown, and eating a body takes precedence.
    if (!poop_eaters.empty() && eaters.empty()) {
        NightEvent e = event("eatPoop", day_.cats[poop_eaters[0]].cat_id);
        set_cat_text_replacements(*cat(day_.cats[poop_eaters[0]]), "");
        e.text = text("HOUSE_INTERSTITIAL_EATPOOP");
        e.cat_ids = {day_.cats[poop_eaters[0]].cat_id};
        append(std::move(e));
    }
}

// Adds to the room's count with a chance of one in ten per living cat. The droppings themselves
// are placed later by spawn_droppings().
void Night::droppings() {
    for (const Cat& c : day_.cats)
        if (c.present && c.area >= 0 && alive(c) && chance(0.1)) ++day_.areas[size_t(c.area)].mess_count;
}

// In each room, cats take turns to choose a partner weighted by attraction, and both sides must
// then roll in favour. Ids of paired cats go into the taken list, so a cat joins one pair a night
// at most.
void Night::pairing() {
    facts_.clear();
    for (auto& [area, list] : cats_by_area(false)) {
        if (area < 0 || !day_.areas[size_t(area)].is_room()) continue;
        if (effects(area).Sum(furniture_effect::kBreedSuppression) > 0.99) continue;
        std::vector<int64_t> taken;
        for (size_t a : list) {
            const int64_t a_id = day_.cats[a].cat_id;
            if (std::find(taken.begin(), taken.end(), a_id) != taken.end()) continue;
            const int64_t chosen = choose(list, a, taken, [&](size_t x, size_t y) {
                // Negative attraction is raised to 0, since a negative weight would upset the
                // running sum in choose().
                return std::max(0.0, cat(day_.cats[x])->GetAttraction(*cat(day_.cats[y]), facts(y)));
            });
            if (chosen < 0) continue;
            const size_t b = size_t(chosen);
            const int64_t b_id = day_.cats[b].cat_id;
            // choose() can hand back the chooser or a taken cat when no weight is above 0. The
            // chooser then finds nobody on this turn but can still be picked by a later cat.
            if (b == a || std::find(taken.begin(), taken.end(), b_id) != taken.end()) continue;
            day_.UpdateComfort(area, today());
            // Comfort scales both rolls by its square root: comfort 4 gives a factor of 2, and
            // negative comfort gives 0.
            const double factor = std::sqrt(std::max(0.0, day_.areas[size_t(area)].comfort));
            CatData* ca = cat(day_.cats[a]);
            CatData* cb = cat(day_.cats[b]);
            // On day 0 both rolls are still made but cannot prevent the pair.
            const bool first = ca->RollAttraction(*cb, factor);
            if (!first && today() != 0) continue;
            if (cb->RollAttraction(*ca, factor) || today() == 0) {
                pairs_.emplace_back(a, b);
                taken.push_back(a_id);
                taken.push_back(b_id);
            } else if (!ca->IsKitten() && !cb->IsKitten()) {
                // Recorded when the first cat wanted the second, the second declined, and neither
                // is a kitten. Both stay free, so either may still find a partner tonight.
                rejections_.emplace_back(ca, cb);
            }
        }
    }
    // breed() changes lovers and jealousy and appends kittens to the day's cats, so it runs once
    // every room has finished choosing.
    const std::vector<std::pair<size_t, size_t>> formed = pairs_;
    for (auto [first, second] : formed) breed(first, second);
}

// Makes the two cats lovers, decides the number of kittens, adds them to the house and builds one
// card. The pair is passed by index, and the order of the parents on the card is worked out
// inside.
void Night::breed(size_t first, size_t second) {
    CatData* p1 = cat(day_.cats[first]);
    CatData* p2 = cat(day_.cats[second]);
    p1->UpdateLover(*p2);
    p2->UpdateLover(*p1);
    // A cat in love with one partner becomes jealous of the other: if C loves A and A pairs with
    // B, C resents B.
    for (size_t i = 0; i < day_.cats.size(); ++i) {
        if (i == first || i == second) continue;
        CatData* other = cat(day_.cats[i]);
        if (!other) continue;
        if (other->personality.lover_id == p1->id) other->BecomeJealous(*p2);
        if (other->personality.lover_id == p2->id) other->BecomeJealous(*p1);
    }
    // The coin decides the order of parents of the same gender. For others the two swaps below fix
    // it: gender 0 goes first and gender 1 second, with gender 2 after a 0 or before a 1.
    if (random_bool(r_)) std::swap(p1, p2);
    const int32_t area = day_.cats[first].area;
    const bool in_room = area >= 0 && day_.areas[size_t(area)].is_room();
    const FurnitureEffects room_effects = in_room ? effects(area) : FurnitureEffects{};
    if (p1->gender == 1) std::swap(p1, p2);
    if (p2->gender == 0) std::swap(p1, p2);

    const bool pg = pg_chosen();
    NightEvent e = event("breed0", p1->id);
    set_cat_text_replacements(*p1, "1");
    set_cat_text_replacements(*p2, "2");
    e.text = text(pg ? "HOUSE_INTERSTITIAL_BREED_PG" : "HOUSE_INTERSTITIAL_BREED");
    e.cat_ids = {p1->id, p2->id};
    // The product of fertilities is the chance of a kitten, and what exceeds 1 is the chance of a
    // second. With 1.3 there is surely one and twins three times in ten; with 0.6 there is at most
    // one.
    const double p = p2->personality.fertility * p1->personality.fertility;
    int n = chance(p) ? 1 : 0;
    if (p > 1.0 && chance(p - 1.0)) ++n;
    // Two cats both of gender 0 or both of gender 1 have no kittens and are noted as a couple
    // instead. Two of gender 2 can breed.
    if (p1->gender == p2->gender && p1->gender != 2) {
        n = 0;
        night_couples(c_).push_back(uint64_t(p1->id));
        night_couples(c_).push_back(uint64_t(p2->id));
    }
    // Comes last so that it overrides both the roll and the gender rule: a pair on day 0 has
    // exactly one kitten.
    if (today() == 0) n = 1;
    if (n == 0) {
        e.result_text = e.text + u"\n" + text("HOUSE_INTERSTITIAL_BREED_RESULT_NONE");
    } else {
        const Cat& a = day_.cats[first];
        const Cat& b = day_.cats[second];
        // Kittens appear midway between the parents. The place is computed before the loop because
        // adding to the day's cats can move the list and leave the two references above dangling.
        const double x = (a.x + b.x) / 2, y = (a.y + b.y) / 2;
        const int64_t id1 = p1->id, id2 = p2->id;
        for (int k = 0; k < n; ++k) {
            CatData* kitten = c_.cats->BreedCats(id1, id2, in_room ? &room_effects : nullptr);
            if (!kitten) continue;
            Cat born;
            born.cat_id = kitten->id;
            born.area = area;
            born.x = x;
            born.y = y;
            born.effects = cat_furniture_effects(*kitten);
            day_.cats.push_back(std::move(born));
            e.cat_ids.push_back(kitten->id);
            // The map was filled before this kitten existed. Without the entry its later cards
            // tonight would show the outdoors.
            room_map_[kitten->id] = area;
        }
        e.kind = n == 2 ? "breed2" : "breed1";
        e.result_text = e.text + u"\n" +
                        text(n == 2 ? "HOUSE_INTERSTITIAL_BREED_RESULT_TWINS" : "HOUSE_INTERSTITIAL_BREED_RESULT_KITTEN");
    }
    if (pg) {
        e.kind += "PG";
    } else {
        e.not_pg = true;
        // The chance is drawn before departed() is asked, so the draw happens either way. The
        // prefix goes on the finished kind, as in "rarebreed1".
        if (chance(0.1) && departed()) e.kind = "rare" + e.kind;
    }
    append(std::move(e));
}

// Shows a card for a refusal if neither cat ended the night in a pair and the refuser's attraction
// is below 0.05. The coldest refusals come first.
void Night::rejections() {
    std::sort(rejections_.begin(), rejections_.end(), [](const auto& x, const auto& y) {
        return x.second->GetAttraction(*x.first) < y.second->GetAttraction(*y.first);
    });
    auto paired = [&](int64_t id) {
        for (auto [a, b] : pairs_)
            if (day_.cats[a].cat_id == id || day_.cats[b].cat_id == id) return true;
        return false;
    };
    for (auto [wanter, refuser] : rejections_) {
        if (paired(wanter->id) || paired(refuser->id)) continue;
        if (refuser->GetAttraction(*wanter) >= 0.05) continue;
        const bool pg = pg_chosen();
        set_cat_text_replacements(*wanter, "1");
        set_cat_text_replacements(*refuser, "2");
        NightEvent e = event("", wanter->id);
        e.text = text(pg ? "HOUSE_INTERSTITIAL_REJECTED_PG" : "HOUSE_INTERSTITIAL_REJECTED");
        e.result_text = e.text + u"\n" + text("HOUSE_INTERSTITIAL_REJECTED2");
        bool boy_rejects_girl;
        // A coin casts the roles when gender does not settle them. In both kinds the card's boy is
        // listed first: the refuser in "boyRejectGirl", the wanter in "girlRejectBoy".
        if (wanter->gender == 2 || wanter->gender == refuser->gender)
            boy_rejects_girl = chance(0.5);
        else
            boy_rejects_girl = wanter->gender == 1;
        e.kind = boy_rejects_girl ? "boyRejectGirl" : "girlRejectBoy";
        e.cat_ids = boy_rejects_girl ? std::vector<int64_t>{refuser->id, wanter->id}
                                     : std::vector<int64_t>{wanter->id, refuser->id};
        if (pg)
            e.kind += "PG";
        else
            e.not_pg = true;
        append(std::move(e));
    }
}

// Works in three passes: adults in each room pick opponents, the fights are resolved, and then
// jealousy follows the deaths. A cat fights at most once a night.
void Night::fights() {
    facts_.clear();
    std::vector<std::pair<size_t, size_t>> fights;
    for (auto& [area, list] : cats_by_area(true)) {
        if (area < 0 || !day_.areas[size_t(area)].is_room()) continue;
        std::vector<int64_t> taken;
        for (size_t a : list) {
            const int64_t a_id = day_.cats[a].cat_id;
            if (std::find(taken.begin(), taken.end(), a_id) != taken.end()) continue;
            const int64_t chosen = choose(list, a, taken, [&](size_t x, size_t y) {
                return std::max(0.0, cat(day_.cats[x])->GetAggression(*cat(day_.cats[y]), facts(x), facts(y)));
            });
            if (chosen < 0) continue;
            const size_t b = size_t(chosen);
            if (b == a || std::find(taken.begin(), taken.end(), day_.cats[b].cat_id) != taken.end()) continue;
            // The room's comfort figures are brought up to date first, because the roll takes its
            // discomfort.
            day_.UpdateComfort(area, today());
            if (cat(day_.cats[a])->RollFight(*cat(day_.cats[b]), day_.areas[size_t(area)].discomfort)) {
                fights.emplace_back(a, b);
                taken.push_back(a_id);
                taken.push_back(day_.cats[b].cat_id);
            }
        }
    }
    // Indexed by the outcome numbers below: 0 unharmed, 1 injured, 2 dead.
    static constexpr const char* kOutcome[] = {"OK", "Injured", "Dead"};
    static constexpr const char* kStats[] = {"str", "dex", "con", "int", "cha", "spd", "lck"};
    std::vector<std::pair<CatData*, CatData*>> deaths;
    for (auto [ia, ib] : fights) {
        CatData* A = cat(day_.cats[ia]);
        CatData* B = cat(day_.cats[ib]);
        const int32_t area = day_.cats[ia].area;
        const FurnitureEffects fx = effects(area);
        double reward = 1.0, risk = 0.0;
        fx.Apply(furniture_effect::kFightReward, reward);
        // The risk is added to both attacks, so it raises the harm to both sides and favours
        // neither.
        fx.Apply(furniture_effect::kFightRisk, risk);
        A->UpdateHater(*B);
        B->UpdateHater(*A);
        NightEvent e = event("fight", A->id);
        set_cat_text_replacements(*A, "1");
        set_cat_text_replacements(*B, "2");
        e.text = text("HOUSE_INTERSTITIAL_FIGHT");
        // Taken after the new hatred but before injuries, deaths and gains, so the card compares
        // the cats around the fight itself.
        e.cats_before = {*A, *B};
        // Each call is a fresh draw, so a cat's attack and defence have separate luck.
        auto luck = [&](const CatData* x) { return 5.0 * random_luck_logit(x->GetLuckBonus(), r_); };
        double attack_a = luck(A) + A->GetStats().str + risk;
        double attack_b = luck(B) + B->GetStats().str + risk;
        double defence_a = luck(A) + A->GetStats().con;
        double defence_b = luck(B) + B->GetStats().con;
        // The stronger attacker defends better too. With attacks of 10 and 7 and defences of 5 and
        // 8, A's defence rises to 8. A takes 7 - 8 = -1 and is unharmed, while B takes 10 - 8 = 2
        // and is injured.
        if (attack_a > attack_b) defence_a += 3;
        if (attack_b > attack_a) defence_b += 3;
        auto outcome = [](double harm) { return harm > 5 ? 2 : harm > 0 ? 1 : 0; };
        const int out_a = outcome(attack_b - defence_a);
        const int out_b = outcome(attack_a - defence_b);
        std::u16string lines;
        // The less harmed cat wins, which can mean an injured winner over a dead loser. Equal
        // outcomes are a tie without a reward.
        if (out_a != out_b) {
            CatData* winner = out_a < out_b ? A : B;
            set_cat_text_replacements(*winner, "");
            const int32_t gain = held_from_double(reward);
            const int stat = random_index(7, r_);
            const std::string change = "+" + std::to_string(gain) + " [img:" + kStats[stat] + "]";
            lines += u"\n" + text("HOUSE_INTERSTITIAL_FIGHT_RESULT_WIN", "{statchanges}", utf8_to_wide(change));
            // Starts from zero in every stat, so the permanent gain touches just the one drawn.
            CatStats delta = CatStats::all(0);
            delta[CatStats::index_of(kStats[stat])] = gain;
            winner->AddPermanentStats(delta);
        } else {
            lines += u"\n" + text("HOUSE_INTERSTITIAL_FIGHT_RESULT_TIE");
        }
        for (auto [who, out, other] : {std::tuple{A, out_a, B}, std::tuple{B, out_b, A}}) {
            if (out == 1) {
                // When no injury entry comes back, the text falls back to a plain loss.
                const RukObject& injury = who->InjureRandomly();
                set_cat_text_replacements(*who, "");
                if (injury.exists())
                    lines += u"\n" + text("HOUSE_INTERSTITIAL_FIGHT_RESULT_INJURY", "{injury}",
                                          text(injury.child("text").type == RukObject::Type::String
                                                   ? injury.child("text").string_value
                                                   : std::string()));
                else
                    lines += u"\n" + text("HOUSE_INTERSTITIAL_FIGHT_RESULT_LOSE");
            } else if (out == 2) {
                who->MarkDead();
                set_cat_text_replacements(*who, "");
                lines += u"\n" + text("HOUSE_INTERSTITIAL_FIGHT_RESULT_DIE");
                // Kept until the fights are over, so the jealousy it causes does not come between
                // them.
                deaths.emplace_back(who, other);
            }
        }
        // Drawn from the visual generator because it affects just the card's order. It leaves the
        // sequence behind the night's rolls untouched.
        const bool coin = random_bool(thread_visual_random);
        const bool b_first = out_b < out_a || (out_b == out_a && coin);
        e.cat_ids = b_first ? std::vector<int64_t>{B->id, A->id} : std::vector<int64_t>{A->id, B->id};
        // The snapshots follow the cats, so each card shows one cat before and after.
        if (b_first) std::swap(e.cats_before[0], e.cats_before[1]);
        e.cats_after = b_first ? std::vector<CatData>{*B, *A} : std::vector<CatData>{*A, *B};
        // The milder outcome comes first, matching the order of the cats: a fight between an
        // unharmed and a dead cat gives "fightresult_OK_Dead".
        e.result_kind = std::string("fightresult_") + kOutcome[std::min(out_a, out_b)] + "_" + kOutcome[std::max(out_a, out_b)];
        e.result_text = e.text + u"\n" + lines;
        e.shows_change = true;
        append(std::move(e));
    }
    for (auto [killed, killer] : deaths) {
        // If both cats died there is nobody left to resent.
        if (killer->carried_state.dead || (killer->flags & cat_flags::kDied)) continue;
        for (const Cat& c : day_.cats) {
            CatData* other = cat(c);
            if (!other || other == killed || other == killer) continue;
            if (other->personality.lover_id == killed->id) other->BecomeJealous(*killer);
        }
    }
}

// Applies each area's furniture effects to its living cats, kittens included. Mutations come first
// for the whole area. After that each cat goes through injury cure, disorder cure and new
// disorder, and stops at the first cure roll that succeeds.
void Night::health() {
    for (auto& [area, list] : cats_by_area(false)) {
        if (area < 0) continue;
        const FurnitureEffects fx = effects(area);
        // The disorder cure starts below zero, so the roll cannot succeed until the furniture
        // lifts it above 0.
        double injury_cure = 0, disorder_cure = -0.1, new_disorder = 0, mutation = 0;
        fx.Apply(furniture_effect::kInjuryCure, injury_cure);
        fx.Apply(furniture_effect::kDisorderCure, disorder_cure);
        fx.Apply(furniture_effect::kNewDisorder, new_disorder);
        fx.Apply(furniture_effect::kMutation, mutation);
        if (mutation > 0)
            for (size_t i : list) {
                if (!alive(day_.cats[i])) continue;
                CatData* d = cat(day_.cats[i]);
                if (!chance(mutation)) continue;
                NightEvent e = event("mutate", d->id);
                set_cat_text_replacements(*d, "");
                e.text = text("HOUSE_INTERSTITIAL_MUTATION");
                e.cats_before = {*d};
                e.cat_ids = {d->id};
                e.shows_change = true;
                const CatData* who = d;
                // Answers false for a part that already carries a mutation tagged "birth_defect".
                auto no_birth_defect = [who](CatPartID part) {
                    for (const RukObject* m : who->GetPartMutations(part))
                        if (m && m->child("tag").type == RukObject::Type::String && m->child("tag").string_value == "birth_defect")
                            return false;
                    return true;
                };
                // The card was prepared before the change and is thrown away if no piece mutated.
                if (d->MutateRandomPiece(true, "none", no_birth_defect)) {
                    e.cats_after = {*d};
                    append(std::move(e));
                }
            }
        if (!(disorder_cure > 0 || injury_cure > 0 || new_disorder != 0)) continue;
        for (size_t i : list) {
            if (!alive(day_.cats[i])) continue;
            CatData* d = cat(day_.cats[i]);
            if (d->GetTotalInjuryCount() > 0 && chance(injury_cure)) {
                // The copy is taken first because the call alters the cat. If no healed entry
                // comes back there is no card, but the cat's turn still ends here.
                const CatData before = *d;
                const RukObject& healed = d->RollInjury();
                if (healed.exists()) {
                    NightEvent e = event("loseDisorder", d->id);
                    set_cat_text_replacements(*d, "");
                    const RukObject& key = healed.child("text");
                    e.text = text("HOUSE_INTERSTITIAL_CURE_INJURY", "{injury}",
                                  text(key.type == RukObject::Type::String ? key.string_value : std::string()));
                    e.cats_before = {before};
                    e.cat_ids = {d->id};
                    e.shows_change = true;
                    e.cats_after = {*d};
                    append(std::move(e));
                }
                continue;
            }
            std::vector<int> slots;
            // Collects the filled disorder slots, so the draw below is between disorders the cat
            // really has.
            for (int s : {CatAbilitySlots::kDisorder0, CatAbilitySlots::kDisorder1})
                if (d->abilities.passive_slots[size_t(s)].name != "None") slots.push_back(s);
            if (!slots.empty() && chance(disorder_cure)) {
                const int s = slots[size_t(random_index(int(slots.size()), r_))];
                CatPassiveSlot& slot = d->abilities.passive_slots[size_t(s)];
                NightEvent e = event("loseDisorder", d->id);
                set_cat_text_replacements(*d, "");
                // The name must be read before the slot is reset, since the reference leads to the
                // slot being emptied.
                e.text = text("HOUSE_INTERSTITIAL_CURE_DISORDER", "{disorder}",
                              content::SpawnDatabase::PassiveName(slot.name, slot.level, d));
                e.cats_before = {*d};
                e.cat_ids = {d->id};
                e.shows_change = true;
                slot = CatPassiveSlot{};
                e.cats_after = {*d};
                append(std::move(e));
                continue;
            }
            if (!chance(new_disorder)) continue;
            const RukObject& pool = cat_content().GetPassivePool("low_hygeine_in_house_disorders");
            std::vector<std::string> names;
            for (const RukObject& entry : pool.children)
                if (entry.type == RukObject::Type::String) names.push_back(entry.string_value);
            if (names.empty()) continue;
            // Looks through all passive slots, not just the two for disorders. Within this block
            // it hides the held() function used elsewhere for numbers.
            auto held = [&](const std::string& name) {
                for (const CatPassiveSlot& slot : d->abilities.passive_slots)
                    if (slot.name == name) return true;
                return false;
            };
            std::string name = names[size_t(random_index(int(names.size()), r_))];
            // Tries up to 25 more draws for a disorder the cat lacks. The limit ends the loop for
            // a cat that has the whole pool, and then the last name stands.
            for (int redraw = 0; redraw < 25 && held(name); ++redraw)
                name = names[size_t(random_index(int(names.size()), r_))];
            NightEvent e = event("gainDisorder", d->id);
            set_cat_text_replacements(*d, "");
            e.text = text("HOUSE_INTERSTITIAL_GAIN_DISORDER", "{disorder}", content::SpawnDatabase::PassiveName(name, 1, d));
            e.cats_before = {*d};
            e.cat_ids = {d->id};
            e.shows_change = true;
            // AddDisorder has the last word: if it declines, the prepared card is dropped.
            if (d->AddDisorder(name, false, false)) {
                e.cats_after = {*d};
                append(std::move(e));
            }
        }
    }
}

// Moves an adult at most one stage a night: 0 is young, 1 is due to grow old, 2 is old, and then
// death. Furniture shifts the age at which this begins and the nightly chances.
void Night::ageing() {
    for (Cat& c : day_.cats) {
        if (!c.present || !alive(c)) continue;
        CatData* d = cat(c);
        if (d->IsKitten()) continue;
        double threshold = 18, speed = 0;
        if (c.area >= 0) {
            const FurnitureEffects fx = effects(c.area);
            double shift = 18;
            fx.Apply(furniture_effect::kAgeingThreshold, shift);
            // Keeps the age between 5 and 35 days whatever the furniture adds. The default shift
            // of 18 gives about 18.01, and a shift of 20 gives exactly 20.
            threshold = std::tanh(shift / 15 - 4.0 / 3.0) * 15 + 20;
            double a = 0;
            fx.Apply(furniture_effect::kAgeingSpeed, a);
            const double lo = -0.05, hi = 0.05;
            // Squeezes the effect into the range from -0.05 to 0.05, with 0 staying 0. Positive
            // results are then doubled: an effect of 0.05 gives about 0.038 and ends near 0.076.
            speed = (std::tanh((2 * a - (lo + hi)) / (hi - lo)) * (hi - lo) + hi + lo) / 2;
            if (speed > 0) speed *= 2;
        }
        if (d->old_age_stage == 0) {
            // This step is silent. The card comes with the next stage, on a later night.
            if (d->GetAgeInDays() >= threshold) d->old_age_stage = 1;
        } else if (d->old_age_stage == 1) {
            // The chance is 0.11 by default and lies between 0.06 and 0.21 with furniture.
            if (chance(speed + 0.11)) {
                NightEvent e = event("growOld", d->id);
                e.cats_before = {*d};
                d->old_age_stage = 2;
                set_cat_text_replacements(*d, "");
                e.text = text("HOUSE_INTERSTITIAL_BECOME_OLD");
                e.cat_ids = {d->id};
                e.shows_change = true;
                e.cats_after = {*d};
                append(std::move(e));
            }
        } else if (d->old_age_stage == 2) {
            if (chance(speed + 0.16499999999999998)) {
                // The cat is marked dead before the card is appended, so the snapshot that
                // append() takes shows it dead.
                d->MarkDead();
                set_cat_text_replacements(*d, "");
                d->flags |= cat_flags::kDiedOfOldAge;
                NightEvent e = event("die", d->id);
                e.text = text("HOUSE_INTERSTITIAL_DIE_OLD_AGE");
                e.cat_ids = {d->id};
                append(std::move(e));
            }
        }
    }
}

// Adds one calm card if the night produced no other. It shows a living cat from the house if there
// is one, in that cat's room, and otherwise an empty room picked at random.
void Night::quiet_night() {
    if (!events_.empty()) return;
    NightEvent e;
    e.kind = "nothing0";
    e.text = text("HOUSE_INTERSTITIAL_CALM");
    std::vector<size_t> rooms;
    for (size_t a = 0; a < day_.areas.size(); ++a)
        if (day_.areas[a].is_room()) rooms.push_back(a);
    // A house without rooms has its quiet night outdoors.
    if (!rooms.empty()) e.bg_frame = day_.areas[rooms[size_t(random_index(int(rooms.size()), r_))]].interstitial_bg_frame;
    if (!day_.cats.empty()) {
        std::vector<size_t> candidates;
        for (size_t i = 0; i < day_.cats.size(); ++i)
            if (day_.cats[i].present && day_.cats[i].area >= 0 && !dead(day_.cats[i])) candidates.push_back(i);
        if (!candidates.empty()) {
            const Cat& c = day_.cats[candidates[size_t(random_index(int(candidates.size()), r_))]];
            e.kind = "nothing1";
            e.bg_frame = bg_frame(c.cat_id);
            e.cat_ids = {c.cat_id};
        }
    }
    append(std::move(e));
}

// A body from an earlier day goes with a chance of one in four per night. One lying in a room
// leaves two units of mess, which spawn_droppings() places right afterwards.
void Night::bodies_in_house() {
    for (Cat& c : day_.cats) {
        if (!c.present || !dead(c) || died_today(c) || !chance(0.25)) continue;
        if (c.area >= 0 && day_.areas[size_t(c.area)].is_room()) day_.areas[size_t(c.area)].mess_count += 2;
        remove_from_house(c);
    }
}

void Night::spawn_droppings() {
    // New ids must lie above those in the save, the day's two lists and the counter. With a
    // highest saved key of 40 and a counter at 44, the first new dropping gets 45.
    int64_t next_id = 1;
    if (c_.save) next_id = std::max<int64_t>(next_id, c_.save->GetMaxKey("furniture") + 1);
    for (const FurniturePieceEntry& d : day_.droppings) next_id = std::max(next_id, d.id + 1);
    for (const FurniturePieceEntry& f : day_.furniture) next_id = std::max(next_id, f.id + 1);
    if (c_.furniture_id_counter) next_id = std::max(next_id, *c_.furniture_id_counter + 1);
    for (size_t a = 0; a < day_.areas.size(); ++a) {
        HouseDay::Area& area = day_.areas[a];
        if (!area.is_room()) continue;
        for (int32_t k = 0; k < area.mess_count; ++k) {
            // The free cells are looked up again for each dropping because the one just placed has
            // taken a cell. When none is left, the rest of the mess is dropped.
            const auto cells = day_.PoopCells(int32_t(a));
            if (cells.empty()) break;
            const auto [x, y] = cells[size_t(random_index(int(cells.size()), r_))];
            FurniturePieceEntry poop = dropping_at(area.name, {x, y});
            poop.id = next_id++;
            area.grid.set_cell({x, y}, kCellPoop);
            day_.droppings.push_back(std::move(poop));
        }
        area.mess_count = 0;
    }
    // The counter holds the last id handed out, hence the minus one, and it is not allowed to go
    // back.
    if (c_.furniture_id_counter) *c_.furniture_id_counter = std::max(*c_.furniture_id_counter, next_id - 1);
}

// Moves to the next day and queues a cutscene when that changes the season. From here on today()
// means the new day.
void Night::calendar() {
    static constexpr const char* kSeasonNames[] = {"season_spring", "season_summer", "season_fall", "season_winter"};
    const int32_t before = season_of(today());
    ++*c_.current_day;
    const int32_t after = season_of(today());
    if (before == after) return;
    const int32_t year = director::calendar_date(today(), 0).year;
    // The second set of scenes starts with the fall of year 1: spring of that year gives
    // "season_spring_1", its fall "season_fall_2", and from year 2 on each season uses the second.
    const bool second = year >= 2 || (year == 1 && (after == 2 || after == 3));
    const std::string name = std::string(kSeasonNames[after]) + (second ? "_2" : "_1");
    if (c_.progression)
        c_.progression->queued_night_cutscenes.push_back(name);
    else
        c_.season_events.push_back(name);
}

// The pipe is tested before it is unlocked further down, so Butch and Tink open up on the night
// after the one that unlocks it, not on the same night.
void Night::progression() {
    if (!c_.progression) return;
    if (property("house_pipe_unlocked") != 0) {
        for (const char* npc : {"butch", "tink"})
            if (auto* p = c_.progression->npc(npc)) p->unlocked = true;
        // Once the pipe is open Butch and Tink take cats; the queue keeps each sequence once.
        c_.progression->TriggerNPCUnlockSequence(director::NPC::Butch, "butch_begin_accepting_cats");
        c_.progression->TriggerNPCUnlockSequence(director::NPC::Tink, "tink_begin_accepting_cats");
    }
    if (property("departed_first_real_adventure") != 0) {
        set_night_property(c_, "house_pipe_unlocked", 1);
        if (auto* frank = c_.progression->npc("frank")) {
            // Frank comes with the rain: the first day after the first real adventure is wet.
            if (!frank->unlocked) {
                c_.progression->current_house_weather = "Rain";
                c_.progression->force_next_weather = true;
            }
            frank->unlocked = true;
            frank->accepting_cats = true;
        }
    }
}

}  // namespace

// With a save present the context's own map is not consulted, and the setter below follows the
// same rule, so values written through one are read from the same place.
int64_t night_property(const NightContext& night, const std::string& key, int64_t fallback) {
    if (night.save) return night.save->GetIntProperty(key, fallback);
    auto it = night.properties.find(key);
    return it == night.properties.end() ? fallback : it->second;
}

void set_night_property(NightContext& night, const std::string& key, int64_t value) {
    if (night.save)
        night.save->CacheIntProperty(key, value);
    else
        night.properties[key] = value;
}

// Returns a reference so that callers can append directly to whichever list is in use.
std::vector<uint64_t>& night_couples(NightContext& night) {
    return night.progression ? night.progression->stray_chance_cats : night.same_gender_pairings;
}

// A house holds 100 without furniture, and storage worth 50 in its rooms makes that 150. The sum
// is done in 64 bits so that it cannot overflow before it is held to the smaller type.
int32_t food_capacity(const HouseDay& day) {
    double storage = 0;
    for (const HouseDay::Area& a : day.areas)
        if (a.is_room()) storage += a.furniture.Get("FoodStorage");
    // Held: a mod's storage of billions is a full house, not a wrapped, negative one.
    return held(100 + int64_t{held_from_double(storage)});
}

std::vector<NightEvent> run_night(HouseDay& day, NightContext& night) { return Night(day, night).run(); }

}  // namespace brennic::house
