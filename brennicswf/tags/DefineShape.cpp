// DefineShape decoding and outline building: flatten edges (curves subdivided to a flatness
// tolerance, near-duplicate and collinear points merged), group contours by style, chain fill
// pieces into closed contours, offset strokes, and hand the result to tessellation.
#include "brennicswf/tags/DefineShape.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/tags/ShapeCrossings.h"
#include "brennicswf/tags/ShapeOffset.h"
#include "brennicswf/tags/TessellationWork.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

// Turns the edge records of a shape into filled polygons ready for tessellation. decode reads a
// shape tag into style lists and records, while from_glyph wraps records that were read elsewhere.
// build then flattens the records through a Flattener, sorts the contours by style, joins fill
// pieces with chain_contours, turns strokes into fills and hands the result to a loader hook.
// Costly stages have step limits, and passing one sends the shape to refuse_outlines, which leaves
// it without fills. build empties the decoded records when it ends, so decode or from_glyph has to
// come before it and its work can be done once per shape.
ShapeBuildSettings& shape_build_settings() {
    // One instance serves the whole process. Builds read it without a lock, so set the values
    // before builds start on other threads.
    static ShapeBuildSettings settings;
    return settings;
}

// Out-of-range values are pulled to the nearest limit: 0 becomes 0.1 and 500 becomes 100, while
// NaN becomes 0.1.
void set_curve_resolution(double resolution) {
    if (!(resolution >= kMinCurveResolution)) // NaN lands here too
        resolution = kMinCurveResolution;
    shape_build_settings().curve_resolution = std::min(resolution, kMaxCurveResolution);
}

namespace {

struct Vec {
    double x, y;
};

// Point collection of one build: the pending point of the simplification lives here, so
// concurrent builds on different threads never share it.
class Flattener {
public:
    // Keeps references to the settings and to the caller's merge counter, so both must outlive the
    // Flattener.
    Flattener(const ShapeBuildSettings& s, float detail, uint32_t& merged)
        : settings_(s), merged_(merged) {
        // A larger detail means the shape is shown bigger, so points may lie closer before they
        // merge: with the default 0.25, detail 2 gives 0.125 pixel. Detail must be finite and
        // above zero, which decode ensures for tags.
        const double min_d = s.min_point_distance / detail;
        min_dist2_ = min_d * min_d;
        // The angle is given in degrees. Its squared cosine is stored so that add_point can
        // compare directions without a square root.
        const double cosv = std::cos(s.collinear_angle * 3.14159265358979323846 / 180.0);
        cos2_ = cosv * cosv;
        // Clamped again because the settings can also be written directly through
        // shape_build_settings, past set_curve_resolution.
        double res = std::clamp(s.curve_resolution, kMinCurveResolution, kMaxCurveResolution);
        // The inverse square of the allowed gap between curve and chord. The gap is 1 / (detail *
        // res) pixels, so 0.2 at detail 1 and resolution 5.
        scale2_ = static_cast<double>(detail) * detail * res * res;
    }

    // Adds p, holds it back or lets it replace the last point. The first point of a contour is
    // never replaced, because the chaining of fills matches on exact starts and ends.
    void add_point(ShapeContour& c, ShapePoint p) {
        if (!settings_.simplify) {
            c.points.push_back(p);
            return;
        }
        if (!c.points.empty()) {
            const ShapePoint& last = c.points.back();
            const double dx = static_cast<double>(p.x) - last.x, dy = static_cast<double>(p.y) - last.y;
            const double d2 = dx * dx + dy * dy;
            if (d2 < min_dist2_) {
                // Too close to the last stored point, so p is only remembered. A later close point
                // overwrites it and a distant one drops it; if the contour ends first,
                // finish_contour stores it.
                pending_ = p;
                has_pending_ = true;
                ++merged_;
                return;
            }
            // Merging needs a previous segment to compare with, and only steps shorter than 5
            // pixels (25 squared) qualify, so long edges keep their end points.
            if (settings_.collinear_angle > 0.0f && c.points.size() >= 2 && d2 < 25.0) {
                const ShapePoint& prev = c.points[c.points.size() - 2];
                const double ex = static_cast<double>(last.x) - prev.x, ey = static_cast<double>(last.y) - prev.y;
                const double dot = dx * ex + dy * ey;
                const double denom = d2 * (ex * ex + ey * ey);
                // dot * dot / denom is the squared cosine of the angle between the two segments.
                // The denom test avoids dividing by zero when the previous segment has no length.
                if (denom > 0.0 && dot * dot / denom > cos2_) {
                    // Stretches the previous segment to p instead of adding a new one; the pending
                    // point lies behind p now and is dropped.
                    c.points.back() = p;
                    ++merged_;
                    has_pending_ = false;
                    return;
                }
            }
        }
        c.points.push_back(p);
        has_pending_ = false;
    }

    // Must run before points of another contour arrive, since one pending point serves them all.
    // With the default distance, a contour (0,0), (10,0), (10.1,0) holds back its last point, and
    // without this call it would end at (10,0) and miss the piece that starts at (10.1,0).
    void finish_contour(ShapeContour& c) {
        if (settings_.simplify && has_pending_)
            c.points.push_back(pending_);
        has_pending_ = false;
    }

    // Emits a quadratic curve as line ends, without p0, which the contour must already hold. The
    // first half is handled by recursion and the second by the loop, so points come out in drawing
    // order and the recursion is at most kMaxCurveDepth deep.
    void add_curve(ShapeContour& c, Vec p0, Vec ctl, Vec p2, int depth = 0) {
        for (;;) {
            // Twice the signed area of the triangle p0, ctl, p2. Divided by the chord length it
            // gives the height of ctl above the chord, and the curve's middle rises to half of
            // that.
            const double a = (ctl.y - p2.y) * p0.x + (p2.y - p0.y) * ctl.x + (p0.y - ctl.y) * p2.x;
            const double cx = p2.x - p0.x, cy = p2.y - p0.y;
            const double chord2 = cx * cx + cy * cy;
            // Splits while the curve's middle is further from the chord than the tolerance,
            // written without division so a zero chord is harmless. For (0,0), (5,1), (10,0) at
            // scale 25, a is -10 and 625 > 100, so it splits; each half then gives about 9.8
            // against 25.25 and is emitted as one line. An infinite a would otherwise split down
            // to the depth limit.
            if (depth < kMaxCurveDepth && splits_ < kMaxCurveSplitsPerShape && a * a * 0.25 * scale2_ > chord2 &&
                std::isfinite(a)) {
                ++splits_;
                // The curve's point at its middle parameter, shared by both halves. Dividing
                // before adding keeps large coordinates from overflowing.
                const Vec mid{p0.x / 4 + ctl.x / 2 + p2.x / 4, p0.y / 4 + ctl.y / 2 + p2.y / 4};
                add_curve(c, p0, {(p0.x + ctl.x) / 2, (p0.y + ctl.y) / 2}, mid, depth + 1);
                p0 = mid;
                ctl = {(ctl.x + p2.x) / 2, (ctl.y + p2.y) / 2};
                ++depth;
                continue;
            }
            add_point(c, {static_cast<float>(p2.x), static_cast<float>(p2.y)});
            return;
        }
    }

private:
    const ShapeBuildSettings& settings_;
    uint32_t& merged_;
    double min_dist2_ = 0.0;
    double cos2_ = 1.0;
    double scale2_ = 1.0;
    ShapePoint pending_;
    bool has_pending_ = false;

public:
    // Counts across all curves of the shape, since one Flattener serves a whole build; build reads
    // it to report that the limit was reached.
    uint32_t splits_ = 0;
};

// SWF coordinates are twips, 20 to a pixel, so x = 30 gives 1.5. The product is formed in double
// and narrowed once.
ShapePoint to_pixels(int64_t x, int64_t y) {
    return {static_cast<float>(static_cast<double>(x) * 0.05), static_cast<float>(static_cast<double>(y) * 0.05)};
}

// Tolerates float rounding only: 1e-4 pixel is a 500th of one twip. Points with NaN coordinates
// match nothing, as the comparisons fail.
bool same_point(const ShapePoint& a, const ShapePoint& b) {
    return std::fabs(a.x - b.x) <= 1e-4f && std::fabs(a.y - b.y) <= 1e-4f;
}

// The pieces of one pass whose last points are known, by last point: the first piece (in the
// pass's order) that ends where a point lies is found without looking at the others. Ends that
// are not finite never meet anything and are left out.
class EndIndex {
public:
    void add(uint32_t piece, const ShapePoint& end) {
        // A NaN key would break the ordering std::map relies on.
        if (std::isfinite(end.x) && std::isfinite(end.y))
            by_x_[end.x][end.y].insert(piece);
    }
    // end must be exactly the value passed to add for this piece, as the lookups are used without
    // checking that they found something.
    void remove(uint32_t piece, const ShapePoint& end) {
        if (!std::isfinite(end.x) || !std::isfinite(end.y))
            return;
        auto column = by_x_.find(end.x);
        auto row = column->second.find(end.y);
        row->second.erase(piece);
        // Empty rows and columns are erased so that first_ending_at can take begin() of any set it
        // meets and does not count dead entries.
        if (row->second.empty())
            column->second.erase(row);
        if (column->second.empty())
            by_x_.erase(column);
    }
    // The first piece whose end is the same point as p (within the matching tolerance), or
    // kNone. The lookup range is wider than the tolerance; same_point decides.
    uint32_t first_ending_at(const ShapePoint& p, uint64_t& compared) const {
        uint32_t best = kNone;
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return best;
        constexpr float kReach = 2e-4f;
        for (auto column = by_x_.lower_bound(p.x - kReach); column != by_x_.end() && column->first <= p.x + kReach;
             ++column)
            for (auto row = column->second.lower_bound(p.y - kReach);
                 row != column->second.end() && row->first <= p.y + kReach; ++row) {
                // Each end looked at is charged to the caller's step count, so crowded ends use up
                // the chaining budget.
                ++compared;
                if (same_point({column->first, row->first}, p))
                    best = std::min(best, *row->second.begin());
            }
        return best;
    }
    static constexpr uint32_t kNone = UINT32_MAX;

private:
    std::map<float, std::map<float, std::set<uint32_t>>> by_x_;
};

} // namespace

// Each pass takes the pieces in order; a piece is appended to the first chained piece that
// ends where it starts (forward) or where it ends (reversed), else it starts a new one.
uint64_t chain_contours(std::vector<ShapeContour>& contours, uint64_t budget) {
    uint64_t steps = 0;
    for (;;) {
        const size_t before = contours.size();
        std::vector<ShapeContour> joined;
        joined.reserve(contours.size());
        EndIndex ends;
        for (ShapeContour& k : contours) {
            if (k.points.empty())
                continue;
            // Stopping here leaves contours partly moved into joined, which is discarded. A caller
            // that gets back more than its budget must throw the contours away, as build does.
            if (++steps > budget)
                return steps;
            const uint32_t forward = ends.first_ending_at(k.points.front(), steps);
            const uint32_t reversed = ends.first_ending_at(k.points.back(), steps);
            // The earliest chained piece wins whichever end of k it meets; on a tie the piece is
            // appended forward. kNone is the largest value, so a real match beats it.
            const uint32_t into = std::min(forward, reversed);
            if (into == EndIndex::kNone) {
                // Registered before the push: size() is still the index the piece will get, and
                // the move empties k.
                ends.add(static_cast<uint32_t>(joined.size()), k.points.back());
                joined.push_back(std::move(k));
                continue;
            }
            ShapeContour& c = joined[into];
            if (k.points.size() < 2)
                continue; // adds no point: the end stays
            // Has to come before the insert, which changes the last point that serves as the key.
            ends.remove(into, c.points.back());
            // The joint point is skipped, since c already ends there. If c ends at (1,0) and k
            // runs (2,0), (1,0), the reversed branch appends just (2,0).
            if (into == forward)
                c.points.insert(c.points.end(), k.points.begin() + 1, k.points.end());
            else
                c.points.insert(c.points.end(), k.points.rbegin() + 1, k.points.rend());
            ends.add(into, c.points.back());
        }
        contours = std::move(joined);
        // An unchanged count means that nothing was joined or dropped. Otherwise the list has
        // shrunk, so the loop must end.
        if (contours.size() == before)
            return steps;
    }
}

DefineShape::~DefineShape() {
    // The tesselator was made by a loader hook, so it goes back through one.
    if (tesselator != nullptr && loader_hooks().release_tesselator != nullptr)
        loader_hooks().release_tesselator(tesselator);
}

void DefineShape::decode() {
    // Multiplies the field in place, so a second decode would apply the owner's resolution twice.
    if (dictionary != nullptr && dictionary->owner != nullptr)
        curve_detail = static_cast<float>(curve_detail * dictionary->owner->curve_resolution);
    // build divides by this value; zero, negative, infinite and NaN details fall back to 1.
    if (!(curve_detail > 0.0f) || !std::isfinite(curve_detail))
        curve_detail = 1.0f;
    // Version 5 marks the glyph shapes made by from_glyph, which have no tag body to read.
    if (version == 5)
        return;
    BitStream& r = reader;
    character_id = r.read_u16();
    bounds = r.read_rect();
    if (version == 4) {
        edge_bounds = r.read_rect();
        // The flags byte of DefineShape4 is not used, but it must be consumed for the records to
        // start at the right place.
        r.read_u8();
    }
    if (dictionary != nullptr)
        dictionary->set_character(this, character_id);
    ShapeReadContext ctx;
    ctx.stream = &r;
    ctx.version = version;
    ctx.dictionary = dictionary;
    shape = read_shape_with_style(ctx);
}

// Returns a shape that is ready for build without decode; the caller owns it.
std::unique_ptr<DefineShape> DefineShape::from_glyph(std::vector<ShapeRecord> records, Dictionary* dictionary) {
    auto s = std::make_unique<DefineShape>(5);
    s->dictionary = dictionary;
    FillStyle zero;
    zero.color = 0;
    zero.gradient_row = 0;
    zero.bitmap_id = 0;
    FillStyle white;
    white.type = 0;
    white.color = 0xFFFFFFFFu;
    // Order matters: index 0 means no fill to build, so the white style must land at index 1,
    // where glyph records that name fill 1 find it.
    s->shape.fill_styles.push_back(std::move(zero));
    s->shape.fill_styles.push_back(std::move(white));
    s->shape.records = std::move(records);
    s->curve_detail = 1.0f;
    s->outline_offset = 0;
    return s;
}

// Uses up shape: it is emptied at the end, and another run would replace the mesh input with an
// empty one.
void DefineShape::build() {
    const ShapeBuildSettings& settings = shape_build_settings();
    Flattener flat(settings, curve_detail, merged_points);

    std::vector<LineStyle> line_styles = shape.line_styles;
    mesh_input = ShapeMeshInput();
    mesh_input.fill_styles = shape.fill_styles;

    // Phase 1: flatten the records into contours, each tagged with its three style indices.
    std::vector<ShapeContour> scratch;
    size_t fill_base = 0, line_base = 0;
    // The pen stays in whole 64-bit twips, so no rounding builds up along a path and pieces that
    // meet in the file get equal pixel positions.
    int64_t pen_x = 0, pen_y = 0;
    int32_t fill0 = 0, fill1 = 0, line = 0;
    scratch.emplace_back();
    // Keeps scratch.back() as the open contour. An empty one is reused, so back() has no points
    // after this call.
    auto close_current = [&]() {
        if (!scratch.back().points.empty()) {
            flat.finish_contour(scratch.back());
            scratch.emplace_back();
        }
    };
    // Turns an index local to the current style lists into one into the accumulated lists: with
    // base 4, value 2 becomes 6 and is accepted if the list has at least 7 entries.
    auto checked = [&](size_t base, int32_t value, size_t count) -> int32_t {
        const size_t index = base + static_cast<size_t>(value);
        if (value == 0 || index < count)
            return static_cast<int32_t>(index);
        ++bad_style_indices;
        return 0; // skipped: draws nothing rather than reading past the style list
    };
    for (const ShapeRecord& rec : shape.records) {
        if (rec.kind == ShapeRecord::StyleChange) {
            close_current();
            if (rec.flags & ShapeRecord::MoveToFlag) {
                pen_x = rec.value1;
                pen_y = rec.value2;
            }
            // New lists are appended before the indices below are read, because those indices
            // refer to the new lists. The bases move first, while size() still gives the start of
            // the new block.
            if ((rec.flags & ShapeRecord::NewStylesFlag) && rec.new_styles) {
                fill_base = mesh_input.fill_styles.size();
                line_base = line_styles.size();
                for (const FillStyle& f : rec.new_styles->fill_styles)
                    mesh_input.fill_styles.push_back(f);
                for (const LineStyle& l : rec.new_styles->line_styles)
                    line_styles.push_back(l);
                ShapeContour& marker = scratch.back();
                // Three times -1 marks the end of a group: what was drawn under the old lists is
                // finished, strokes included, before later fills cover it.
                marker.fill0 = marker.fill1 = marker.line = -1;
                scratch.emplace_back();
            }
            // A style whose flag is absent keeps its earlier value.
            if (rec.flags & ShapeRecord::FillStyle0Flag)
                fill0 = checked(fill_base, rec.value3, mesh_input.fill_styles.size());
            if (rec.flags & ShapeRecord::FillStyle1Flag)
                fill1 = checked(fill_base, rec.value4, mesh_input.fill_styles.size());
            if (rec.flags & ShapeRecord::LineStyleFlag)
                line = checked(line_base, rec.value5, line_styles.size());
            // Starts the new contour at the pen even when the record did not move it, so that it
            // joins the one just closed.
            flat.add_point(scratch.back(), to_pixels(pen_x, pen_y));
            scratch.back().fill0 = fill0;
            scratch.back().fill1 = fill1;
            scratch.back().line = line;
        } else if (rec.kind == ShapeRecord::Straight) {
            pen_x += rec.value1;
            pen_y += rec.value2;
            flat.add_point(scratch.back(), to_pixels(pen_x, pen_y));
        } else if (rec.kind == ShapeRecord::Curved) {
            // The control point is relative to the pen and the end point to the control point.
            // From pen_x 100 with value1 20 and value3 20, they are 120 and 140, or 6 and 7
            // pixels.
            const int64_t cx = pen_x + rec.value1, cy = pen_y + rec.value2;
            const int64_t ax = cx + rec.value3, ay = cy + rec.value4;
            flat.add_curve(scratch.back(), {pen_x * 0.05, pen_y * 0.05}, {cx * 0.05, cy * 0.05},
                           {ax * 0.05, ay * 0.05});
            pen_x = ax;
            pen_y = ay;
        } else {
            // Strokes are emitted only when phase 4 meets a marker, so this one is what gets the
            // last group's strokes drawn.
            close_current();
            ShapeContour& marker = scratch.back();
            marker.fill0 = marker.fill1 = marker.line = -1;
            scratch.emplace_back();
        }
    }
    // Once the limit is reached, the remaining curves become single straight lines.
    if (flat.splits_ >= kMaxCurveSplitsPerShape)
        log_info("SWF_Loading", file_name() + ": DefineShape " + std::to_string(character_id) +
                                    ": curve subdivision stopped at " + std::to_string(kMaxCurveSplitsPerShape) + " splits");
    if (bad_style_indices != 0)
        log_info("SWF_Loading", file_name() + ": DefineShape " + std::to_string(character_id) + ": " +
                                       std::to_string(bad_style_indices) + " style indices past the style lists skipped");

    // Phase 2: group by style.
    std::vector<int32_t> path_of_fill(mesh_input.fill_styles.size(), -1);
    std::vector<int32_t> outline_of_line(line_styles.size(), -1);
    auto is_set = [](int32_t v) { return v != 0 && v != -1; };
    auto add_fill = [&](int32_t index, const ShapeContour& c) {
        int32_t& slot = path_of_fill[static_cast<size_t>(index)];
        // -1 means that the style has no path yet, so paths are created in order of first use and
        // unused styles get none.
        if (slot < 0) {
            slot = static_cast<int32_t>(mesh_input.fill_paths.size());
            FillStyle& style = mesh_input.fill_styles[static_cast<size_t>(index)];
            ShapePath p;
            p.color = style.color;
            p.fill_index = index;
            // Points into mesh_input.fill_styles, so that vector must not grow from here on; phase
            // 1 has already appended every style.
            p.style = &style;
            if (style.is_gradient()) {
                // -1 means that no row is assigned yet. The row is stored in the style itself.
                if (style.gradient_row == -1 && loader_hooks().add_gradient != nullptr)
                    style.gradient_row = loader_hooks().add_gradient(style);
                has_gradient_fills = true;
            } else if (style.is_bitmap()) {
                has_bitmap_fills = true;
            }
            mesh_input.fill_paths.push_back(std::move(p));
        }
        mesh_input.fill_paths[static_cast<size_t>(slot)].contours.push_back(c);
    };
    for (ShapeContour& c : scratch) {
        // The marker goes into both lists, which lets phase 4 walk fills and strokes group by
        // group.
        if (c.is_group_end()) {
            ShapePath p;
            p.color = 0xFF000000u;
            p.group_end = 1;
            mesh_input.fill_paths.push_back(std::move(p));
            ShapeOutline o;
            o.group_end = 1;
            mesh_input.stroke_outlines.push_back(std::move(o));
            continue;
        }
        if (c.points.empty())
            continue;
        // A contour between two fills borders both, so each gets a copy.
        if (is_set(c.fill0))
            add_fill(c.fill0, c);
        if (is_set(c.fill1))
            add_fill(c.fill1, c);
        if (is_set(c.line)) {
            int32_t& slot = outline_of_line[static_cast<size_t>(c.line)];
            if (slot < 0) {
                slot = static_cast<int32_t>(mesh_input.stroke_outlines.size());
                ShapeOutline o;
                o.line_style = line_styles[static_cast<size_t>(c.line)];
                o.line_index = c.line;
                mesh_input.stroke_outlines.push_back(std::move(o));
            }
            // Moved rather than copied, which is why the stroke comes after both fills.
            mesh_input.stroke_outlines[static_cast<size_t>(slot)].contours.push_back(std::move(c));
        }
    }

    // Phase 3: chain the pieces of every fill into closed contours.
    uint64_t chain_budget = kChainStepsBase, chain_steps = 0;
    for (const ShapePath& p : mesh_input.fill_paths)
        chain_budget += kChainStepsPerPiece * p.contours.size();
    for (ShapePath& p : mesh_input.fill_paths)
        if (p.group_end == 0 && chain_steps <= chain_budget)
            chain_steps += chain_contours(p.contours, chain_budget - chain_steps);
    if (chain_steps > chain_budget) {
        refuse_outlines("its pieces take more than " + std::to_string(chain_budget) + " steps to chain");
        return;
    }

    // Phase 4: each style group draws its fills, then its strokes. The outliner's sweeps are
    // bounded first, those of outlined glyphs' fills too.
    uint64_t outline_work = 0;
    // Strokes of form 2 are left out here and in the drawing loop below; the two tests must agree,
    // or work would go unbounded or be counted for nothing. Adding stops once the limit is passed.
    for (const ShapeOutline& o : mesh_input.stroke_outlines)
        if (o.group_end == 0 && o.line_style.form != 2 && outline_work <= kMaxOutlineSweepWork)
            outline_work += offset_stroke_work(o);
    if (outline_offset != 0)
        for (const ShapePath& p : mesh_input.fill_paths)
            if (p.group_end == 0 && outline_work <= kMaxOutlineSweepWork)
                outline_work += grow_path_work(p, outline_offset);
    if (outline_work > kMaxOutlineSweepWork) {
        refuse_outlines("its lines overlap too densely to outline (more than " +
                        std::to_string(kMaxOutlineSweepWork) + " steps)");
        return;
    }
    std::vector<ShapePath> final_paths;
    final_paths.reserve(mesh_input.fill_paths.size());
    size_t outline_cursor = 0;
    for (ShapePath& p : mesh_input.fill_paths) {
        if (p.group_end == 0) {
            final_paths.push_back(std::move(p));
            continue;
        }
        // Emits the strokes up to the next marker, and the cursor resumes after it. Fills F1, F2,
        // marker, F3, marker with strokes S1, marker, S2, marker become F1, F2, S1, F3, S2, and
        // the markers disappear.
        while (outline_cursor < mesh_input.stroke_outlines.size()) {
            const ShapeOutline& o = mesh_input.stroke_outlines[outline_cursor++];
            if (o.group_end != 0)
                break;
            if (o.line_style.form != 2)
                final_paths.push_back(offset_stroke(o));
        }
    }
    mesh_input.fill_paths = std::move(final_paths);

    // Phase 5: outlined glyphs grow every fill.
    if (outline_offset != 0)
        for (ShapePath& p : mesh_input.fill_paths)
            grow_path(p, outline_offset);

    // Every crossing of a path's outlines becomes a mesh vertex: bound them before triangulating.
    uint64_t crossings = 0, check_work = 0;
    for (const ShapePath& p : mesh_input.fill_paths) {
        // Each path gets what the earlier ones left. The subtractions are unsigned, so the loop
        // must leave before a total above its limit is used again.
        const CrossingCount count = count_crossings(p.contours, kMaxCrossingsPerShape - crossings,
                                                    kMaxCrossingCheckWork - check_work);
        crossings += count.crossings;
        check_work += count.work;
        if (count.stopped)
            break;
    }
    // Stored before the limit test, so the count can be read for refused shapes too.
    crossing_count = crossings;
    if (crossings > kMaxCrossingsPerShape || check_work > kMaxCrossingCheckWork) {
        refuse_outlines(crossings > kMaxCrossingsPerShape
                            ? "its outlines cross themselves more than " + std::to_string(kMaxCrossingsPerShape) + " times"
                            : "its outlines overlap too densely to check (more than " +
                                  std::to_string(kMaxCrossingCheckWork) + " steps)");
        return;
    }

    // Separate contours cost the tessellator's sweep their count times the points of their path.
    uint64_t sweep = 0;
    for (const ShapePath& p : mesh_input.fill_paths)
        sweep += tessellation_work(p.contours);
    tessellation_steps = sweep;
    if (sweep > kMaxTessellationWork) {
        refuse_outlines("its outlines take too much work to tessellate (more than " +
                        std::to_string(kMaxTessellationWork) + " steps)");
        return;
    }

    // Phase 6: tessellation belongs to the display side.
    if (loader_hooks().tesselate_shape != nullptr && tesselator == nullptr)
        tesselator = loader_hooks().tesselate_shape(*this);
    // The records and style lists are no longer needed: the mesh input has its own copies.
    shape = ShapeWithStyle();
}

// The fills may be half moved or half chained when this is called, so they are cleared whole. The
// hook still runs, which gives a refused shape a tesselator like other shapes, only from empty
// input.
void DefineShape::refuse_outlines(const std::string& reason) {
    refused = true;
    log_warning("SWF_Loading", file_name() + ": shape " + std::to_string(character_id) +
                                   " is not drawn: " + reason);
    mesh_input.fill_paths.clear();
    if (loader_hooks().tesselate_shape != nullptr && tesselator == nullptr)
        tesselator = loader_hooks().tesselate_shape(*this);
    shape = ShapeWithStyle();
}

// Builds on first use, so the hook gets a finished shape. Returns null when no sprite hook is
// installed, and callers must expect that.
DisplayObject* DefineShape::instantiate() {
    ensure_built();
    return loader_hooks().make_sprite != nullptr ? loader_hooks().make_sprite(*this) : nullptr;
}

} // namespace brennic::swf
