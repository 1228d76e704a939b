// Convex partition: the exact dynamic programme over diagonals, and ear clipping with merging.
#include "util/geometry/ConvexPartition.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <queue>
#include <string>

#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

// Splits an outline of counter-clockwise points into convex pieces and appends them to the
// caller's list. partition_outline picks the route by point count: an exact table search for the
// fewest pieces, ear clipping with merging when the outline is too long for that or the search
// fails, and thinning first for the longest outlines. Both routes build their pieces aside and
// append on success only, so a failed route leaves the list ready for the next. The test turn
// underlies both: twice the signed area of p, q, r, above zero for a left turn.
double turn(Vec2D p, Vec2D q, Vec2D r) { return (r.y - p.y) * (q.x - p.x) - (r.x - p.x) * (q.y - p.y); }

// Tells whether x lies strictly inside the interior angle at q, between its neighbours p and r. At
// a left turn x must be left of both edges; otherwise the interior spans half a turn or more, and
// being left of either is enough.
bool in_cone(Vec2D p, Vec2D q, Vec2D r, Vec2D x) {
    if (turn(p, q, r) > 0.0) return turn(p, q, x) > 0.0 && turn(q, r, x) > 0.0;
    return turn(p, q, x) > 0.0 || turn(q, r, x) > 0.0;
}

// Segments sharing an end do not count, or a diagonal would be refused by the outline edges at its
// own ends. Touching does count: (0,0)-(4,0) against (2,0)-(2,3) gives a side product of 0, which
// does not clear it.
bool segments_cross(Vec2D a1, Vec2D a2, Vec2D b1, Vec2D b2) {
    if (a1 == b1 || a1 == b2 || a2 == b1 || a2 == b2) return false;
    auto side = [](Vec2D p, Vec2D q, Vec2D x) { return (x.x - p.x) * (p.y - q.y) + (x.y - p.y) * (q.x - p.x); };
    if (side(a1, a2, b1) * side(a1, a2, b2) > 0.0) return false;
    if (side(b1, b2, a1) * side(b1, b2, a2) > 0.0) return false;
    return true;
}

// In a cell's list, the corners next to the cell's two ends in the piece that borders its closing
// line, equal when that piece is a triangle. Elsewhere a plain range of corners, or a diagonal.
struct SplitPair {
    int32_t first;
    int32_t second;
};

// Cell (i, j) stands for the outline from corner i to corner j, closed by the line between them.
// weight is the fewest diagonals found to split it, INT_MAX while unsolved. pairs holds tied ways
// to reach that weight, with first and second both strictly falling from front to back.
struct PartitionCell {
    bool visible = true;
    int32_t weight = 0;
    std::vector<SplitPair> pairs;
};

// Solves cells from short spans to long, then reads the pieces back from the pairs. An object
// serves one run, because recover cuts the lists down. The points are borrowed, and the table
// takes n squared cells.
class ExactPartition {
public:
    ExactPartition(const Vec2D* points, int32_t n) : p_(points), n_(n), cells_(size_t(n) * size_t(n)), reflex_(size_t(n)) {}

    bool run(ConvexPieces& out) {
        const int32_t n = n_;
        for (int32_t i = 1; i < n; ++i) reflex_[i] = turn(p_[i - 1], p_[i], p_[(i + 1) % n]) < 0.0;
        for (int32_t i = 0; i < n; ++i) {
            for (int32_t j = i + 1; j < n; ++j) {
                PartitionCell& c = cell(i, j);
                c.weight = j == i + 1 ? 0 : INT_MAX;
                if (j > i + 1) c.visible = visible_diagonal(i, j);
            }
        }
        for (int32_t i = 0; i + 2 < n; ++i) {
            PartitionCell& c = cell(i, i + 2);
            if (c.visible) {
                c.weight = 0;
                c.pairs.assign(1, {i + 1, i + 1});
            }
        }
        // The edge between corners n - 1 and 0 belongs to the outline, and the strict cone test
        // refuses it as a diagonal, so the cell that holds the whole answer is opened by hand.
        cell(0, n - 1).visible = true;
        // Beyond a span of 2 only cells with a reflex end are solved. Marking corner 0, whatever
        // its angle, makes the loops below fill cell (0, n - 1).
        reflex_[0] = true;

        // Spans grow by one, so both sub-cells of a step are finished before they are read.
        for (int32_t gap = 3; gap < n; ++gap) {
            for (int32_t i = 0; i + gap < n; ++i) {
                const int32_t k = i + gap;
                if (!reflex_[i] || !cell(i, k).visible) continue;
                if (reflex_[k]) {
                    for (int32_t j = i + 1; j < k; ++j) left_step(i, j, k);
                } else {
                    // With k convex, a diagonal j-k is worth trying only from a reflex j, since
                    // one between two convex corners can be removed without spoiling a piece.
                    // Corner k - 1 is tried apart because its side to k is an outline edge.
                    for (int32_t j = i + 1; j < k - 1; ++j)
                        if (reflex_[j]) left_step(i, j, k);
                    left_step(i, k - 1, k);
                }
            }
            for (int32_t k = gap; k < n; ++k) {
                const int32_t i = k - gap;
                if (!reflex_[k] || reflex_[i] || !cell(i, k).visible) continue;
                right_step(i, i + 1, k);
                for (int32_t j = i + 2; j < k; ++j)
                    if (reflex_[j]) right_step(i, j, k);
            }
        }
        return recover(out);
    }

private:
    PartitionCell& cell(int32_t i, int32_t j) { return cells_[size_t(i) * size_t(n_) + size_t(j)]; }
    Vec2D at(int32_t i) const { return p_[((i % n_) + n_) % n_]; }

    // The cone tests keep the line inside the outline near both ends; the edge scan rules out
    // leaving it in between. With up to one lap per pair of corners, filling the table's flags is
    // cubic in n.
    bool visible_diagonal(int32_t i, int32_t j) const {
        if (!in_cone(at(i - 1), p_[i], at(i + 1), p_[j])) return false;
        if (!in_cone(at(j - 1), p_[j], at(j + 1), p_[i])) return false;
        for (int32_t k = 0; k < n_; ++k)
            if (segments_cross(p_[i], p_[j], p_[k], at(k + 1))) return false;
        return true;
    }

    // A lighter pair replaces the list. A tie is added only if it starts further in than the
    // front, after dropping entries whose second is not smaller. From (2,4), a tied (3,3) leaves
    // (3,3) alone, while a tied (3,5) leaves (3,5), (2,4).
    void record(PartitionCell& c, int64_t w, SplitPair pair) {
        if (w > c.weight) return;
        if (w < c.weight) {
            c.pairs.assign(1, pair);
            c.weight = static_cast<int32_t>(w);
            return;
        }
        if (!c.pairs.empty() && pair.first <= c.pairs.front().first) return;
        size_t drop = 0;
        while (drop < c.pairs.size() && c.pairs[drop].second >= pair.second) ++drop;
        c.pairs.erase(c.pairs.begin(), c.pairs.begin() + std::ptrdiff_t(drop));
        c.pairs.insert(c.pairs.begin(), pair);
    }

    // Weights are summed in 64 bits: an unsolved cell holds INT_MAX, and two of them added
    // must still compare as worse than any real solution rather than wrap around.
    void left_step(int32_t i, int32_t j, int32_t k) {
        PartitionCell& ij = cell(i, j);
        if (!ij.visible) return;
        int32_t top = j;
        int64_t w = ij.weight;
        if (k - j > 1) {
            PartitionCell& jk = cell(j, k);
            if (!jk.visible) return;
            w += int64_t(jk.weight) + 1;
        }
        if (j - i > 1) {
            // The diagonal i-j can go if the merged piece stays convex at both j and i. Walking
            // from the back, first moves ever closer to j and narrows the angle at i, so only the
            // last pair that passes at j needs testing at i.
            const SplitPair* remembered = nullptr;
            for (auto it = ij.pairs.rbegin(); it != ij.pairs.rend(); ++it) {
                if (turn(p_[it->second], p_[j], p_[k]) >= 0.0) remembered = &*it;
                else break;
            }
            if (!remembered) {
                w += 1;
            } else if (turn(p_[k], p_[i], p_[remembered->first]) < 0.0) {
                w += 1;
            } else {
                // No charge, as i-j is dropped. In a square of corners 0 to 3, left_step(0, 2, 3)
                // finds (1,1) in cell (0, 2), passes both tests and records weight 0 with the pair
                // (1,2): the square stays whole.
                top = remembered->first;
            }
        }
        record(cell(i, k), w, {top, j});
    }

    // The mirror of left_step, where j-k is the diagonal that may go. It walks the list of cell
    // (j, k) from the front, testing first for the angle at j, then second for the angle at k.
    void right_step(int32_t i, int32_t j, int32_t k) {
        PartitionCell& jk = cell(j, k);
        if (!jk.visible) return;
        int32_t top = j;
        int64_t w = jk.weight;
        if (j - i > 1) {
            PartitionCell& ij = cell(i, j);
            if (!ij.visible) return;
            w += int64_t(ij.weight) + 1;
        }
        if (k - j > 1) {
            const SplitPair* remembered = nullptr;
            for (const SplitPair& pr : jk.pairs) {
                if (turn(p_[i], p_[j], p_[pr.first]) >= 0.0) remembered = &pr;
                else break;
            }
            if (!remembered) {
                w += 1;
            } else if (turn(p_[remembered->second], p_[k], p_[i]) < 0.0) {
                w += 1;
            } else {
                top = remembered->second;
            }
        }
        record(cell(i, k), w, {j, top});
    }

    // The merge that chose a pair of a sub-cell walked that cell's list from one end, but the
    // pieces are read from the end that the sub-cell's own first corner selects (the back for
    // a reflex corner, the front for a convex one). Cutting the list down to the chosen pair
    // makes both ends agree; trimming only one end let a merged piece keep a reflex corner.
    static void keep_only(std::vector<SplitPair>& list, SplitPair pair) { list.assign(1, pair); }

    // Every index taken from a list must lie strictly between the ends of its cell, so each
    // step works on a shorter range and the walks end even when the table is inconsistent
    // (a clockwise or self-crossing outline).
    bool recover(ConvexPieces& out) {
        // The first pass follows the chosen splits and emits nothing. A parent trims a merged
        // sub-cell's list before that range is popped, so the list is cut before it is read.
        std::vector<SplitPair> stack{{0, n_ - 1}};
        while (!stack.empty()) {
            const SplitPair d = stack.back();
            stack.pop_back();
            const int32_t a = d.first, b = d.second;
            if (b - a <= 1) continue;
            std::vector<SplitPair>& list = cell(a, b).pairs;
            if (list.empty()) return false;
            if (reflex_[a]) {
                const SplitPair last = list.back();
                const int32_t j = last.second;
                if (j <= a || j >= b) return false;
                stack.push_back({j, b});
                if (j - a > 1) {
                    // Differing corners mean the diagonal a-j was merged away, so the sub-cell
                    // must use the pair whose first corner was recorded here.
                    if (last.first != last.second) {
                        std::vector<SplitPair>& sub = cell(a, j).pairs;
                        while (!sub.empty() && sub.back().first != last.first) sub.pop_back();
                        if (sub.empty()) return false;
                        keep_only(sub, sub.back());
                    }
                    stack.push_back({a, j});
                }
            } else {
                const SplitPair front = list.front();
                const int32_t j = front.first;
                if (j <= a || j >= b) return false;
                stack.push_back({a, j});
                if (b - j > 1) {
                    if (front.first != front.second) {
                        std::vector<SplitPair>& sub = cell(j, b).pairs;
                        size_t drop = 0;
                        while (drop < sub.size() && sub[drop].second != front.second) ++drop;
                        if (drop == sub.size()) return false;
                        keep_only(sub, sub[drop]);
                    }
                    stack.push_back({j, b});
                }
            }
        }

        ConvexPieces pieces;
        // In the second pass each range in queue starts a piece, while r gathers the ranges that
        // join the same piece across dropped diagonals. Ranges of one step are outline edges and
        // yield nothing.
        std::vector<SplitPair> queue{{0, n_ - 1}};
        for (size_t q = 0; q < queue.size(); ++q) {
            const SplitPair d = queue[q];
            if (d.second - d.first <= 1) continue;
            std::vector<int32_t> indices{d.first, d.second};
            std::vector<SplitPair> r{d};
            for (size_t ri = 0; ri < r.size(); ++ri) {
                const int32_t a = r[ri].first, b = r[ri].second;
                if (b - a <= 1) continue;
                const std::vector<SplitPair>& list = cell(a, b).pairs;
                if (list.empty()) return false;
                int32_t j;
                if (reflex_[a]) {
                    const SplitPair last = list.back();
                    j = last.second;
                    if (j <= a || j >= b) return false;
                    (last.first != last.second ? r : queue).push_back({a, j});
                    queue.push_back({j, b});
                } else {
                    const SplitPair front = list.front();
                    j = front.first;
                    if (j <= a || j >= b) return false;
                    queue.push_back({a, j});
                    (front.first != front.second ? r : queue).push_back({j, b});
                }
                indices.push_back(j);
            }
            // Rising index follows the outline, so sorting puts the corners in counter-clockwise
            // order.
            std::sort(indices.begin(), indices.end());
            std::vector<Vec2D> piece;
            piece.reserve(indices.size());
            for (int32_t i : indices) piece.push_back(p_[i]);
            pieces.push_back(std::move(piece));
        }
        for (auto& piece : pieces) out.push_back(std::move(piece));
        return true;
    }

    const Vec2D* p_;
    int32_t n_;
    std::vector<PartitionCell> cells_;
    std::vector<char> reflex_;
};

// Shoelace sum, positive for a counter-clockwise ring: the unit square adds 0, 1, 1 and 0, halved
// to 1.
double signed_area(const std::vector<Vec2D>& p) {
    double a = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2D u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5;
}

// A partition is taken only when it is one: every piece convex and counter-clockwise, and the
// pieces' areas adding up to the outline's. An outline that runs clockwise or crosses itself can
// still fill the table or yield ears; its pieces fail here instead of reaching the colliders.
bool valid_pieces(const Vec2D* points, int32_t count, const ConvexPieces& pieces, size_t first) {
    double outline = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const Vec2D u = points[i], v = points[(i + 1) % count];
        outline += u.x * v.y - v.x * u.y;
    }
    outline *= 0.5;
    double total = 0.0;
    for (size_t k = first; k < pieces.size(); ++k) {
        const std::vector<Vec2D>& p = pieces[k];
        if (p.size() < 3) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (turn(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0.0) return false;
        const double a = signed_area(p);
        if (!(a > 0.0)) return false;
        total += a;
    }
    // The tolerance scales with the outline. A clockwise outline of area -4 against pieces adding
    // up to 4 differs by 8 and fails.
    return std::fabs(total - outline) <= 1e-9 * std::fabs(outline);
}

// Expects a counter-clockwise a, b, c. The border counts as inside, so an inward corner lying on
// an ear's side blocks that ear.
bool point_in_triangle(Vec2D a, Vec2D b, Vec2D c, Vec2D x) {
    return turn(a, b, x) >= 0.0 && turn(b, c, x) >= 0.0 && turn(c, a, x) >= 0.0;
}

}  // namespace

bool convex_partition(const Vec2D* points, int32_t count, ConvexPieces& out) {
    if (count < 3) return false;
    // A triangle has no diagonal, so the table never reaches its one cell: it is its own piece.
    if (count == 3) {
        if (!(turn(points[0], points[1], points[2]) > 0.0)) return false;
        out.push_back({points[0], points[1], points[2]});
        return true;
    }
    ConvexPieces pieces;
    if (!ExactPartition(points, count).run(pieces)) return false;
    if (!valid_pieces(points, count, pieces, 0)) return false;
    for (auto& piece : pieces) out.push_back(std::move(piece));
    return true;
}

// Cuts triangles off until one is left, then joins neighbours while the result stays convex. The
// number of pieces need not be the smallest, but the search gives up once its visits pass
// kEarClipMaxWork.
bool ear_clip_partition(const Vec2D* points, int32_t count, ConvexPieces& out, int64_t* work) {
    if (count < 3) return false;
    int64_t visits = 0;
    // The destructor adds the visits on each return path from here on, failures included. The
    // total accumulates over calls, and work may be null.
    struct Report {
        int64_t* work;
        const int64_t& visits;
        ~Report() {
            if (work) *work += visits;
        }
    } report{work, visits};
    const int32_t n = count;
    std::vector<int32_t> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    auto is_ear = [&](int32_t i) {
        const Vec2D a = points[prev[i]], b = points[i], c = points[next[i]];
        if (!(turn(a, b, c) > 0.0)) return false;
        for (int32_t k = next[next[i]]; k != prev[i]; k = next[k]) {
            ++visits;
            const Vec2D x = points[k];
            // A repeated point at one of the ear's own corners would count as inside and block it.
            if (x == a || x == b || x == c) continue;
            // Only a corner that bends inward can lie inside an ear of a simple outline.
            if (turn(points[prev[k]], x, points[next[k]]) > 0.0) continue;
            if (point_in_triangle(a, b, c, x)) return false;
        }
        return true;
    };

    std::vector<std::vector<int32_t>> pieces;
    pieces.reserve(size_t(n));
    int32_t remaining = n;
    int32_t i = 0;
    int32_t misses = 0;
    while (remaining > 3) {
        // Tested between ears, so the count can pass the limit by up to one walk round the ring.
        if (visits > kEarClipMaxWork) return false;
        if (is_ear(i)) {
            pieces.push_back({prev[i], i, next[i]});
            next[prev[i]] = next[i];
            prev[next[i]] = prev[i];
            --remaining;
            misses = 0;
            // Cutting i changed its neighbours' angles, so the previous corner is tried next; the
            // cut corner's own links are still intact.
            i = prev[i];
        } else {
            // A whole lap without an ear: the outline is not a simple counter-clockwise one.
            if (++misses > remaining) return false;
            i = next[i];
        }
    }
    if (!(turn(points[prev[i]], points[i], points[next[i]]) > 0.0)) return false;
    pieces.push_back({prev[i], i, next[i]});

    // Hertel-Mehlhorn: remove each diagonal whose ends stay convex in the merged piece.
    const size_t triangles = pieces.size();
    // Maps a directed edge to the piece on its left. Two counter-clockwise pieces run their shared
    // diagonal in opposite directions, so each has its own entry.
    struct EdgeOwner {
        int64_t key;
        int32_t piece;
    };
    // Unique because v is below n: with n = 10, edge 3 to 7 is 37 and 7 to 3 is 73.
    auto key = [n](int32_t u, int32_t v) { return int64_t(u) * n + v; };
    std::vector<EdgeOwner> owners;
    std::vector<SplitPair> diagonals;
    owners.reserve(triangles * 3);
    for (size_t p = 0; p < triangles; ++p) {
        for (size_t e = 0; e < 3; ++e) {
            const int32_t u = pieces[p][e], v = pieces[p][(e + 1) % 3];
            owners.push_back({key(u, v), int32_t(p)});
            // Outline edges run forward; a diagonal is met once each way, kept once.
            if (v != (u + 1) % n && u < v) diagonals.push_back({u, v});
        }
    }
    // Sorted once. Merging rewrites the piece field but no key, so the binary search stays valid.
    std::sort(owners.begin(), owners.end(), [](const EdgeOwner& x, const EdgeOwner& y) { return x.key < y.key; });
    auto find_owner = [&](int32_t u, int32_t v) -> int32_t* {
        const int64_t k = key(u, v);
        auto it = std::lower_bound(owners.begin(), owners.end(), k,
                                   [](const EdgeOwner& o, int64_t kk) { return o.key < kk; });
        return it != owners.end() && it->key == k ? &it->piece : nullptr;
    };

    std::vector<char> alive(triangles, 1);
    for (const SplitPair& d : diagonals) {
        const int32_t u = d.first, v = d.second;
        const int32_t* own_uv = find_owner(u, v);
        const int32_t* own_vu = find_owner(v, u);
        if (!own_uv || !own_vu) continue;
        const int32_t p1 = *own_uv, p2 = *own_vu;
        if (p1 == p2 || !alive[size_t(p1)] || !alive[size_t(p2)]) continue;
        const std::vector<int32_t>& a = pieces[size_t(p1)];
        const std::vector<int32_t>& b = pieces[size_t(p2)];
        size_t ia = 0, ib = 0;
        while (ia < a.size() && !(a[ia] == u && a[(ia + 1) % a.size()] == v)) ++ia;
        while (ib < b.size() && !(b[ib] == v && b[(ib + 1) % b.size()] == u)) ++ib;
        if (ia == a.size() || ib == b.size()) continue;
        // a runs ... before_u, u, v, after_v ...; b runs ... before_v, v, u, after_u ...
        const int32_t before_u = a[(ia + a.size() - 1) % a.size()];
        const int32_t after_v = a[(ia + 2) % a.size()];
        const int32_t before_v = b[(ib + b.size() - 1) % b.size()];
        const int32_t after_u = b[(ib + 2) % b.size()];
        // Only the angles at u and v change in a merge, so these two tests are enough. A straight
        // corner passes.
        if (turn(points[before_u], points[u], points[after_u]) < 0.0) continue;
        if (turn(points[before_v], points[v], points[after_v]) < 0.0) continue;
        // Built aside because a and b refer into pieces. With a = {0, 2, 3}, b = {0, 1, 2} and the
        // diagonal 0-2, it takes 2, 3, 0 from a and 1 from b.
        std::vector<int32_t> merged;
        merged.reserve(a.size() + b.size() - 2);
        for (size_t k = 1; k <= a.size(); ++k) merged.push_back(a[(ia + k) % a.size()]);  // v, after_v ... u
        for (size_t k = 2; k < b.size(); ++k) merged.push_back(b[(ib + k) % b.size()]);    // after_u ... before_v
        // Edges that came from p2 must now name p1, or a later diagonal would find a dead owner
        // and be skipped.
        for (size_t k = 0; k < merged.size(); ++k)
            if (int32_t* o = find_owner(merged[k], merged[(k + 1) % merged.size()])) *o = p1;
        pieces[size_t(p1)] = std::move(merged);
        // Emptied rather than erased, because owners refers to pieces by position.
        pieces[size_t(p2)].clear();
        alive[size_t(p2)] = 0;
    }
    ConvexPieces result;
    for (size_t p = 0; p < triangles; ++p) {
        if (!alive[p]) continue;
        std::vector<Vec2D> piece;
        piece.reserve(pieces[p].size());
        for (int32_t idx : pieces[p]) piece.push_back(points[idx]);
        result.push_back(std::move(piece));
    }
    // An outline that crosses itself can still yield ears whose triangles overlap.
    if (!valid_pieces(points, count, result, 0)) return false;
    for (auto& piece : result) out.push_back(std::move(piece));
    return true;
}

// Drops the corner of least bend until limit are left, but never goes below three, and returns the
// rest in outline order. An outline already short enough is copied whole; a negative count gives
// an empty result.
std::vector<Vec2D> thin_outline(const Vec2D* points, int32_t count, int32_t limit) {
    if (count <= limit || count < 3) return std::vector<Vec2D>(points, points + std::max(count, 0));
    limit = std::max(limit, 3);
    const int32_t n = count;
    std::vector<int32_t> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n)), version(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        prev[size_t(i)] = (i + n - 1) % n;
        next[size_t(i)] = (i + 1) % n;
    }
    // A snapshot of one point's bend. When a neighbour goes, the point's version rises and a fresh
    // entry is pushed, so older entries are recognised and skipped when popped.
    struct Candidate {
        double bend;
        int32_t index;
        int32_t version;
        // Ties go to the lower index, so the same outline always thins the same way.
        bool operator>(const Candidate& o) const { return bend != o.bend ? bend > o.bend : index > o.index; }
    };
    // A point with a non-finite coordinate bends by NaN, which no heap can order: it goes last.
    auto bend = [&](int32_t i) {
        // Twice the area of the triangle with the current neighbours, so width counts as well as
        // height: a bump of height 1 scores 10 over a base of 10 but 2 over a base of 2.
        const double b = std::fabs(turn(points[prev[size_t(i)]], points[i], points[next[size_t(i)]]));
        return std::isnan(b) ? HUGE_VAL : b;
    };
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> heap;
    for (int32_t i = 0; i < n; ++i) heap.push({bend(i), i, 0});
    std::vector<char> removed(static_cast<size_t>(n), 0);
    int32_t remaining = n;
    while (remaining > limit && !heap.empty()) {
        const Candidate c = heap.top();
        heap.pop();
        if (removed[size_t(c.index)] || c.version != version[size_t(c.index)]) continue;
        removed[size_t(c.index)] = 1;
        --remaining;
        const int32_t p = prev[size_t(c.index)], q = next[size_t(c.index)];
        next[size_t(p)] = q;
        prev[size_t(q)] = p;
        // At least three points remain here, so p and q are distinct.
        heap.push({bend(p), p, ++version[size_t(p)]});
        heap.push({bend(q), q, ++version[size_t(q)]});
    }
    std::vector<Vec2D> kept;
    kept.reserve(size_t(remaining));
    for (int32_t i = 0; i < n; ++i)
        if (!removed[size_t(i)]) kept.push_back(points[i]);
    return kept;
}

// Returns false with out unchanged, after a warning. work grows by ear clipping visits only; the
// exact search adds nothing to it.
bool partition_outline(const Vec2D* points, int32_t count, std::string_view shape_name, ConvexPieces& out,
                       std::vector<std::string>* warnings, int64_t* work) {
    auto warn = [&](const std::string& text) {
        if (warnings) warnings->push_back(text);
        else Logger::log(text, "SWF_Loading");
    };
    const std::string outline = "outline of " + std::to_string(count) + " points in shape " + std::string(shape_name);
    if (count <= kConvexPartitionMaxPoints) {
        // A failed exact search falls through to ear clipping without a warning of its own.
        if (convex_partition(points, count, out)) return true;
    } else if (count <= kEarClipMaxPoints) {
        warn("WARNING: " + outline + " is above the " + std::to_string(kConvexPartitionMaxPoints) +
             "-point limit of the exact convex partition; split by ear clipping instead");
    } else {
        warn("WARNING: " + outline + " is above the " + std::to_string(kEarClipMaxPoints) +
             "-point limit of ear clipping; thinned to " + std::to_string(kEarClipMaxPoints) +
             " points and split by ear clipping");
    }
    std::vector<Vec2D> thinned;
    if (count > kEarClipMaxPoints) thinned = thin_outline(points, count, kEarClipMaxPoints);
    // thinned stays empty unless the outline was above the ear clipping limit; otherwise the
    // caller's points are used directly.
    const Vec2D* clipped = thinned.empty() ? points : thinned.data();
    const int32_t clipped_count = thinned.empty() ? count : int32_t(thinned.size());
    if (count >= 3 && ear_clip_partition(clipped, clipped_count, out, work)) return true;
    warn("WARNING: no convex partition of an " + outline + " (clockwise, self-crossing or too hard to split)");
    return false;
}

}  // namespace brennic
