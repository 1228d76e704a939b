// Triangulation of closed contours under the odd winding rule, on GLU's tessellator (outlines
// that never meet without it), with a pass of edge flips that turns the triangles into a
// constrained Delaunay triangulation (fewer slivers). One triangulator per thread; nothing in it is shared between threads.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

typedef struct GLUtesselator GLUtesselator;

namespace brennic::swf {

class PolygonTriangulator {
public:
    enum class Failure : uint8_t {
        None,
        NonFinitePoint,   // a point was NaN or infinite: GLU's sweep has no answer for it
        TessError,        // GLU reported an error through its callback
        NotTriangles,     // GLU emitted a primitive other than separate triangles
        BadIndex,         // an emitted corner named no vertex
    };

    PolygonTriangulator();
    ~PolygonTriangulator();
    PolygonTriangulator(const PolygonTriangulator&) = delete;
    PolygonTriangulator& operator=(const PolygonTriangulator&) = delete;

    // The calling thread's triangulator.
    static PolygonTriangulator& for_this_thread();

    // Contours of one polygon set, x y pairs. A last point equal to the first is dropped (the
    // contour closes anyway). Contours of fewer than three points add nothing.
    void begin();
    void add_contour(const float* xy, uint32_t point_count);

    // Triangulates what was added since begin(). On false nothing is kept: vertices() and
    // indices() are empty and failure() says why. An empty or degenerate set succeeds with
    // no triangles.
    bool triangulate(bool delaunay);

    // Output: used vertices only, in first-use order, as x y pairs (the input's floats, or the
    // intersection points GLU made); three indices per triangle, all triangles wound alike.
    const std::vector<float>& vertices() const { return out_xy_; }
    const std::vector<uint32_t>& indices() const { return out_indices_; }
    Failure failure() const { return failure_; }
    uint32_t gl_error() const { return gl_error_; }
    // Edge flips the last Delaunay pass made (for tests and the benchmark).
    uint32_t flips() const { return flips_; }

    // Triangles of the last run before refinement (GLU's, or a lone outline's own): for tests
    // that compare against GLU.
    uint32_t raw_triangle_count() const { return static_cast<uint32_t>(corners_.size() / 3); }
    // Whether the last run went through GLU's sweep.
    bool swept() const { return swept_; }

private:
    static void on_begin(unsigned type, void* self);
    static void on_vertex(void* data, void* self);
    static void on_edge_flag(unsigned char flag, void* self);
    static void on_combine(double coords[3], void* data[4], float weight[4], void** out, void* self);
    static void on_error(unsigned error, void* self);

    // True when the one contour is strictly convex and its triangles are made.
    bool triangulate_if_convex();
    // True when the outlines never meet, none lies inside a hole, and their ears are cut; on
    // false what was emitted is left for the caller to clear.
    struct Outline {
        uint32_t start = 0, size = 0;
        double twice_area = 0.0;
        double min_x = std::numeric_limits<double>::infinity(), min_y = std::numeric_limits<double>::infinity();
        double max_x = -std::numeric_limits<double>::infinity(), max_y = -std::numeric_limits<double>::infinity();
        int32_t parent = -1; // the outline this one is a hole of
    };
    bool triangulate_without_sweep();
    uint32_t ring_of(const Outline& o, bool counter_clockwise);
    bool join_hole(uint32_t ring, uint32_t hole);
    bool cut_ears(uint32_t ring);
    // The checks, the pass and the output after either way of triangulating.
    bool finish(bool delaunay);
    void refine_delaunay();
    void compact();

    GLUtesselator* tess_ = nullptr;
    // Every point handed to GLU and every point it made, as doubles: indices into this are the
    // vertex data GLU carries (biased by one, because GLU takes a null datum for "none").
    std::vector<double> points_;
    std::vector<uint32_t> contour_sizes_;
    std::vector<float> contour_points_;
    std::vector<uint32_t> corners_;     // three per triangle, indices into points_ / 2
    std::vector<uint8_t> boundary_;     // per corner: the edge from it to the next is a boundary
    std::vector<int32_t> remap_;
    std::vector<int32_t> twin_;
    // Open-addressed table of edges by (lower corner << 32 | higher corner), with the half-edge
    // running up (lower to higher) and the one running down; and each half-edge's slot.
    static constexpr uint64_t kNoEdge = UINT64_MAX;
    struct EdgeSlot {
        uint64_t key = kNoEdge;
        uint32_t up = UINT32_MAX;
        uint32_t down = UINT32_MAX;
    };
    std::vector<EdgeSlot> edge_slots_;
    std::vector<uint32_t> edge_slot_of_;
    std::vector<uint32_t> stack_;
    // The rings ears are cut from: each node's point and its neighbours.
    std::vector<uint32_t> node_vertex_;
    std::vector<uint32_t> ear_next_;
    std::vector<uint32_t> ear_prev_;
    std::vector<uint32_t> contour_next_; // per point, the next along its own outline
    std::vector<Outline> outlines_;
    struct EdgeSpan {
        double lo, hi; // the edge's lowest and highest y
        uint32_t edge; // the point it starts from
    };
    std::vector<EdgeSpan> edge_spans_;
    std::vector<uint32_t> holes_;
    std::vector<float> out_xy_;
    std::vector<uint32_t> out_indices_;
    uint8_t edge_flag_ = 1;
    Failure failure_ = Failure::None;
    uint32_t gl_error_ = 0;
    uint32_t flips_ = 0;
    bool swept_ = false;
};

const char* failure_name(PolygonTriangulator::Failure failure);

} // namespace brennic::swf
