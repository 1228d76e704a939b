// Generating a loaded chapter map: links from the art's guide lines, bonus nodes, the random
// flags, the group rolls, the cleared start, the path dots and the exits' generators.
#include <algorithm>
#include <cmath>

#include "game/rules/map/ChapterMap.h"
#include "util/ruk/RukObject.h"

namespace brennic::map {

namespace {

// Turns the loaded nodes and art into a playable chapter map. Guide lines become links between
// nodes; generate_map then applies random flags, places bonus nodes, rolls the kinds of every
// group, clears the start, lays the dots and seeds the exits. The order matters: crowding tests
// read the links, clearing reads the rolled kinds, and dots skip nodes whose kind is none.
// Whatever shapes the rules draws from `rules`, while dots draw from `visual`, so adding or moving
// a draw changes the map that a given generator state produces.
constexpr int kMaxGroupRolls = 10000;
constexpr double kNodeRadius = 25.0;
// Must stay below kBonusDistance: a bonus node's source is a blocker too, and it lies exactly 150
// from the tested point.
constexpr double kBlockerRadius = 130.0;
constexpr double kBonusDistance = 150.0;
constexpr int kMaxDotsPerPair = 10000;

double gen_dot(Vec2D a, Vec2D b) { return a.x * b.x + a.y * b.y; }
double gen_length(Vec2D a) { return std::sqrt(gen_dot(a, a)); }

bool gen_under(Vec2D centre, double radius, Vec2D point) {
    const Vec2D d = point - centre;
    return gen_dot(d, d) <= radius * radius;
}

// Where the segment from `a` to `b` enters the circle, as a fraction of the segment; nothing when
// it misses. A start inside the circle is a hit at 0.
std::optional<double> ray_hit(Vec2D a, Vec2D b, Vec2D centre, double radius) {
    const Vec2D d = b - a;
    const Vec2D f = a - centre;
    // The circle is met where qa*t*t + qb*t + qc = 0. From (0, 0) to (100, 0) with the centre at
    // (50, 0) and radius 25: qa = 10000, qb = -10000, qc = 1875, the root of disc is 5000, and t =
    // 5000 / 20000 = 0.25, which is x = 25.
    const double qa = gen_dot(d, d);
    const double qb = 2.0 * gen_dot(f, d);
    const double qc = gen_dot(f, f) - radius * radius;
    if (qc <= 0.0) return 0.0;
    const double disc = qb * qb - 4.0 * qa * qc;
    // A segment of no length has qa = 0 and must leave before the division below.
    if (qa == 0.0 || disc < 0.0) return std::nullopt;
    // The smaller root is the entry point; the larger one would be where the segment leaves the
    // circle.
    const double t = (-qb - std::sqrt(disc)) / (2.0 * qa);
    if (t < 0.0 || t > 1.0) return std::nullopt;
    return t;
}

enum class GroupRuleOp { count, max, min };
// One condition on how many members of a group may have `kind`: exactly, at most or at least
// `value`.
struct GroupRule {
    MapNodeType kind;
    GroupRuleOp op;
    double value;
};

bool gen_ends_with(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// Follows each guide line from point to point, remembers the last node touched and links it to the
// next one met. A line's links are gathered first and made only when the whole line has passed, so
// a misplaced marker also cancels links found before it.
void ChapterMap::generate_auto_connections(const MapArt& art, ContentErrors& errors) {
    // Colliders by creation order: the nodes, then the one-way markers. -1 - i stands for marker i.
    struct Collider {
        // `node` is null for a one-way marker, and `marker` is then its index in art.oneways; for
        // a node `marker` is -1.
        Vec2D centre;
        MapNode* node;
        int marker;
    };
    std::vector<Collider> colliders;
    // Generated nodes are no targets for guide lines.
    for (MapNode* node : nodes)
        if (!node->generated) colliders.push_back({node->position, node, -1});
    for (size_t i = 0; i < art.oneways.size(); ++i) colliders.push_back({art.oneways[i].position, nullptr, int(i)});

    for (size_t g = 0; g < art.guides.size(); ++g) {
        const std::vector<Vec2D>& line = art.guides[g];
        if (line.size() < 2) continue;
        struct Link {
            MapNode* from;
            MapNode* to;
            bool both;
        };
        std::vector<Link> links;
        MapNode* current = nullptr;
        // Direction of a marker crossed since the last node reached along a segment; empty means
        // the next such link runs both ways.
        std::optional<Vec2D> pending;
        int last = -1;
        bool misplaced = false;
        // Reads `current` as the node being left, so the caller must move `current` on only after
        // this call.
        auto link_to = [&](MapNode* n) {
            if (current != nullptr && current != n) {
                if (pending && (std::abs(pending->x) >= 0.001 || std::abs(pending->y) >= 0.001)) {
                    // The sign tells whether the marker points along the walk. With `current` at
                    // (0, 0), `n` at (100, 0) and a rotation of 180, the product is about -100, so
                    // the link runs from `n` to `current`.
                    if (gen_dot(n->position - current->position, *pending) > 0)
                        links.push_back({current, n, false});
                    else
                        links.push_back({n, current, false});
                } else {
                    links.push_back({current, n, true});
                }
            }
        };
        for (size_t k = 0; k + 1 < line.size() && !misplaced; ++k) {
            const Vec2D a = line[k];
            const Vec2D b = line[k + 1];
            for (size_t c = 0; c < colliders.size(); ++c) {
                // Catches nodes that cover the line's own point. The node touched last is passed
                // over, as the line is still leaving it.
                if (int(c) == last || !gen_under(colliders[c].centre, kNodeRadius, a)) continue;
                if (colliders[c].node == nullptr) {
                    misplaced = true;
                    break;
                }
                if (current != nullptr && current != colliders[c].node) links.push_back({current, colliders[c].node, true});
                current = colliders[c].node;
                last = int(c);
            }
            // Repeated points have no direction to trace, but the test above has still seen any
            // node lying on them.
            if (misplaced || (a.x == b.x && a.y == b.y)) continue;
            std::vector<std::pair<double, size_t>> hits;
            // Without leaving out `last`, a segment that starts inside its circle would hit it
            // again at 0.
            for (size_t c = 0; c < colliders.size(); ++c)
                if (int(c) != last)
                    if (std::optional<double> t = ray_hit(a, b, colliders[c].centre, kNodeRadius)) hits.emplace_back(*t, c);
            // Hits come in collider order, and the stable sort keeps that for equal fractions, so
            // a node goes before a marker at the same distance.
            std::stable_sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            for (const auto& [t, c] : hits) {
                if (colliders[c].node == nullptr) {
                    // Since y grows downwards, a rotation of 90 gives (0, 1), which points down
                    // the map.
                    const double r = art.oneways[size_t(colliders[c].marker)].rotation * M_PI / 180.0;
                    pending = Vec2D{std::cos(r), std::sin(r)};
                    continue;
                }
                link_to(colliders[c].node);
                current = colliders[c].node;
                last = int(c);
                pending.reset();
            }
        }
        if (misplaced) {
            errors.add(source, "graphics",
                       "guide line " + std::to_string(g) + " of the map art \"" + graphics +
                           "\": a one-way marker lies on a line end point instead of the middle of the line; "
                           "the line links nothing");
            continue;
        }
        // connect ignores links that are already there, so two guide lines over the same pair of
        // nodes add nothing twice.
        for (const Link& l : links) l.from->connect(l.to, l.both);
    }
}

// Each entry gets `count` tries. A try lists every free place around the nodes of the
// "branch_from" group, draws one of them and links the new node to the node it branches from. The
// draw is an index into that list, so the order of sources and directions is part of the result.
void ChapterMap::generate_bonus_nodes(Random& rules, ContentErrors& errors) {
    std::vector<Vec2D> blockers;
    // Grows with each node placed, so later tries and later entries keep their distance from
    // earlier bonus nodes as well.
    for (const MapNode* node : nodes) blockers.push_back(node->position);
    const RukObject& generated = map_data.child("generated_nodes");
    int e = 0;
    for (const RukObject& entry : generated) {
        const std::string entry_key =
            "generated_nodes." + (entry.name.empty() ? std::to_string(e) : entry.name);
        ++e;
        // Stands in for a group that does not exist; it yields no candidates, so the entry is
        // reported as having no placements.
        std::vector<MapNode*> empty_group;
        auto group_it = nodes_by_group.find(entry.child("branch_from").get_string_or(""));
        const std::vector<MapNode*>& group = group_it == nodes_by_group.end() ? empty_group : group_it->second;
        std::vector<Vec2D> directions;
        // Words other than the four directions are dropped. If the key is present but names none
        // of them, no direction is left and nothing can be placed; only a missing key means all
        // four.
        if (entry.contains("allowed_directions")) {
            const RukObject& allowed = entry.child("allowed_directions");
            auto add = [&](const RukObject& word) {
                const std::string w = word.get_string_or("");
                if (w == "up") directions.push_back({0, -1});
                if (w == "down") directions.push_back({0, 1});
                if (w == "left") directions.push_back({-1, 0});
                if (w == "right") directions.push_back({1, 0});
            };
            if (allowed.is_container())
                for (const RukObject& word : allowed) add(word);
            else
                add(allowed);
        } else {
            directions = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        }
        const int count = entry.child("count").get_int_or(1);
        for (int attempt = 0; attempt < count; ++attempt) {
            std::vector<std::pair<MapNode*, Vec2D>> candidates;
            // By index: nodes placed by this entry may belong to its source group.
            for (size_t s = 0; s < group.size(); ++s) {
                MapNode* from = group[s];
                for (const Vec2D& d : directions) {
                    // A source at (400, 300) with the direction up tests the point (400, 150).
                    const Vec2D p = from->position + d * kBonusDistance;
                    if (from->direction_is_crowded(p)) continue;
                    if (p.x < camera_bounds_inner.x_min || p.x > camera_bounds_inner.x_max ||
                        p.y < camera_bounds_inner.y_min || p.y > camera_bounds_inner.y_max)
                        continue;
                    if (std::any_of(blockers.begin(), blockers.end(),
                                    [&](Vec2D b) { return gen_under(b, kBlockerRadius, p); }))
                        continue;
                    candidates.emplace_back(from, p);
                }
            }
            if (candidates.empty()) {
                // Nothing changed since: every try left would find no place either.
                errors.add(source, entry_key,
                           "no placements for generated node (" + std::to_string(count - attempt) + " of " +
                               std::to_string(count) + " not placed)");
                break;
            }
            // Drawn only when there is a candidate, so a try that finds no place leaves `rules`
            // where it was.
            const auto& [from, point] = candidates[size_t(random_index(int(candidates.size()), rules))];
            const RukObject& node_name = entry.child("node");
            // "node" lets several entries place the same kind of node; without a text there, the
            // entry's own name is looked up in "nodes".
            const std::string name = node_name.type == RukObject::Type::String ? node_name.string_value : entry.name;
            // Nothing changes when no node is made: the tries left would come to the same end.
            if (!map_data.child("nodes").contains(name)) {
                errors.add(source, entry_key, "no node named \"" + name + "\" in \"nodes\"; no node is placed");
                break;
            }
            const Vec2D position = point + random_in_disc(rules) * 20.0;
            MapNode* node = add_node(name, map_data.child("nodes").child(name), position, true, errors);
            if (node == nullptr) break;
            // The link also counts in from->next, so direction_is_crowded takes this node into
            // account on the next try.
            from->connect(node, true);
            blockers.push_back(node->position);
        }
    }
}

// Rolls a kind for every member of a group and repeats the whole group until its rules hold. On
// failure `refusal` gets the reported message, and nodes rolled so far keep their last kinds.
bool ChapterMap::try_generate_map(Random& rules, ContentErrors& errors, std::string& refusal) {
    // The rules of every group, read once: a kind that names nothing is reported, not rolled for.
    std::map<std::string, std::vector<GroupRule>> rules_by_group;
    for (const RukObject& group : map_data.child("groups")) {
        std::vector<GroupRule>& list = rules_by_group[group.name];
        for (const RukObject& rule : group) {
            const std::string& key = rule.name;
            GroupRuleOp op;
            size_t cut;
            // "battle_count" loses 6 characters and leaves "battle"; "miniboss_max" loses 4 and
            // leaves "miniboss". `cut` must match the length of its suffix, underscore included.
            if (gen_ends_with(key, "_count")) {
                op = GroupRuleOp::count;
                cut = 6;
            } else if (gen_ends_with(key, "_max")) {
                op = GroupRuleOp::max;
                cut = 4;
            } else if (gen_ends_with(key, "_min")) {
                op = GroupRuleOp::min;
                cut = 4;
            } else {
                // Other keys of a group are no rules and are passed over without a report.
                continue;
            }
            const std::optional<MapNodeType> kind = str_to_type(key.substr(0, key.size() - cut));
            if (!kind) {
                errors.add(source, "groups." + group.name + "." + key,
                           "no node kind named \"" + key.substr(0, key.size() - cut) + "\"; the rule is left out");
                continue;
            }
            list.push_back({*kind, op, rule.get_number_or(0.0)});
        }
    }
    // Reset once and not per group: all groups share the limit of kMaxGroupRolls, and a group
    // without rules uses exactly one roll of it.
    generation_rolls = 0;
    for (auto& [group_name, members] : nodes_by_group) {
        const auto found = rules_by_group.find(group_name);
        for (;;) {
            if (++generation_rolls > kMaxGroupRolls) {
                errors.add(source, "groups." + group_name,
                           "no roll of the group's kinds met its rules in " + std::to_string(kMaxGroupRolls) +
                               " rolls; the map is not made");
                refusal = errors.messages().back();
                return false;
            }
            int counts[kMapNodeTypeCount] = {};
            for (MapNode* node : members) {
                // load_data leaves at least one entry in `types`, so the index has something to
                // choose from. A kind listed twice fills two places in the draw.
                node->type = node->types[size_t(random_index(int(node->types.size()), rules))];
                ++counts[int(node->type)];
            }
            bool met = true;
            if (found != rules_by_group.end())
                for (const GroupRule& r : found->second) {
                    const double n = counts[int(r.kind)];
                    // If four members come out as battle, battle, event and shop, battle_max 1
                    // fails with n = 2 and all four are rolled again. A fractional count can never
                    // be met and uses up the limit.
                    met = r.op == GroupRuleOp::count ? n == r.value : r.op == GroupRuleOp::max ? n <= r.value : n >= r.value;
                    if (!met) break;
                }
            if (met) break;
        }
    }
    return true;
}

// Returns false with `refusal` set when the group rules cannot be met or there is no start;
// changes made to the nodes until then are not undone.
bool ChapterMap::generate_map(Random& rules, Random& visual, ContentErrors& errors, std::string& refusal) {
    const RukObject& random_flags = map_data.child("random_generation_flags");
    if (random_flags.exists()) {
        // A copy: each refresh rebuilds map_data.
        const RukObject choices = random_flags;
        for (const RukObject& entry : choices) {
            if (entry.name != "choose_one") continue;
            const RukObject& flag = entry.random_item(rules);
            map_flags.insert(flag.get_string_or(""));
            refresh_nodes(rules, visual);
        }
        apply_map_flags();
    }
    // Before the rolls, because bonus nodes bring candidate kinds of their own and may belong to a
    // group whose rules count them.
    generate_bonus_nodes(rules, errors);
    if (!try_generate_map(rules, errors, refusal)) return false;
    // Every start is cleared, and mark_cleared carries this on through unlocked empty nodes behind
    // it, which is why the kinds must be decided by now.
    for (MapNode* node : nodes)
        if (node->type == MapNodeType::enter && !node->cleared) {
            node->mark_cleared();
        }
    // The party stands on the first start in `nodes` order, even when there are several.
    marker = nullptr;
    for (MapNode* node : nodes)
        if (node->type == MapNodeType::enter) {
            marker = node;
            break;
        }
    if (marker == nullptr) {
        errors.add(source, "nodes", "no node of the kind \"enter\" to start on; the map is not made");
        refusal = errors.messages().back();
        return false;
    }
    // What is revealed follows from the cleared nodes, so this comes after the starts are cleared.
    refresh_revealed();
    build_path_dots(visual);
    // Gives each exit its own jump: with 12 nodes the first exit uses 15 and the second 16.
    // Changing the number of nodes therefore changes the generators of the exits.
    int h = 3;
    for (MapNode* node : nodes)
        if (node->type == MapNodeType::exit) node->rng = random_jump(rng, h++ + int(nodes.size()));
    return true;
}

// Lays the dots anew between linked, visible nodes.
void ChapterMap::build_path_dots(Random& visual) {
    path_dots.clear();
    // Goes up on every rebuild, even when the art has no place for dots and the list stays empty.
    ++path_dots_layouts;
    if (!has_dots_) return;
    std::vector<std::pair<const MapNode*, const MapNode*>> drawn;
    for (const MapNode* a : nodes) {
        if (a->type == MapNodeType::none) continue;
        for (const MapNode* b : a->next) {
            if (b->type == MapNodeType::none || a->hidden || b->hidden) continue;
            // A two-way link is found from both of its ends; comparing pairs in either order draws
            // it once.
            const bool seen = std::any_of(drawn.begin(), drawn.end(), [&](const auto& p) {
                return (p.first == a && p.second == b) || (p.first == b && p.second == a);
            });
            if (seen) continue;
            drawn.emplace_back(a, b);
            const Vec2D ab = b->position - a->position;
            const double d = gen_length(ab);
            // Art from outside may put nodes absurdly far apart: a pair gets at most kMaxDotsPerPair.
            const double steps = std::round(d / 15.0);
            // Compared as a double before the cast, since a huge distance would not fit an int.
            // The minimum of 5 leaves one dot, j = 2, at t = 2 / 4, the middle of the link.
            const int n = std::max(steps <= kMaxDotsPerPair ? int(steps) : kMaxDotsPerPair, 5);
            // Unit vector across the link; nodes on the same spot have none, and the zero vector
            // avoids dividing by 0.
            const Vec2D u = d == 0.0 ? Vec2D{} : Vec2D{ab.y / d, -ab.x / d};
            // Both ends stay free of dots. For d = 150, n is 10 and j runs from 2 to 7: six dots
            // from t = 2/9 to 7/9.
            for (int j = 2; j <= n - 3; ++j) {
                const double t = double(j) / double(n - 1);
                // Separate statements fix the order of the two draws; inside one expression the
                // language would not guarantee it.
                const Vec2D q = random_in_disc(visual);
                const double w = random_double(-1.0, 1.0, visual);
                path_dots.push_back(a->position * (1.0 - t) + b->position * t + q * 2.0 + u * (4.0 * w));
            }
        }
    }
}

}  // namespace brennic::map
