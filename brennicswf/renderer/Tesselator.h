// The triangle mesh of a shape, a text or a batch: built from a shape's filled paths (odd
// winding), with each vertex carrying its path's colour and fill coordinates, and the convex
// collision pieces of the shape's stroke outlines on request.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "brennicswf/util/ColorTransform.h"
#include "brennicswf/util/Matrix3x2.h"
#include "rendering/VertexBuffer.h"
#include "util/memory/ComponentPool.h"
#include "util/memory/CustomVector.h"
#include "util/geometry/Matrix4.h"

namespace brennic {
struct ShapeMeshInput;
struct ShapePath;
struct FillStyle;
} // namespace brennic

namespace brennic::swf {

class Dictionary;

// Ten floats, the renderer's vertex: position, colour, then the fill: u, v, the gradient row
// or bitmap slot, and the fill kind (see fill_encoding in Tesselator.cpp).
using ShapeVertex = Vertex;
// Vertices and 32-bit indices (three per triangle) with their upload state: the mesh is the
// renderer's vertex buffer itself, so a draw uploads it without a copy.
using MeshArrays = VertexBuffer;

struct CollisionPoint {
    double x = 0.0;
    double y = 0.0;
};

struct ConvexPiece {
    CollisionPoint points[8];
    int32_t count = 0;
};

// The outlines (closing point dropped, counter-clockwise with y up) and their convex pieces,
// all outlines' pieces in outline order.
struct CollisionShapes {
    std::vector<std::vector<CollisionPoint>> polygons;
    std::vector<ConvexPiece> pieces;
};

// Meshes above these sizes are reported when tessellated (drawing is not affected).
constexpr uint32_t kLargeMeshVertices = 10000;
constexpr uint32_t kLargeMeshIndices = 30002;

class Tesselator {
public:
    QUILL_POOLED_CLASS(Tesselator)

    bool tesselated = false;
    bool has_gradient_fills = false;
    bool has_bitmap_fills = false;
    ShapeMeshInput* paths = nullptr; // not owned; null for batches
    MeshArrays mesh;
    Dictionary* dictionary = nullptr;
    std::unique_ptr<CollisionShapes> collision_shapes;
    CustomVectorInterface<int32_t, PodBuffer<4>> bitmap_slots;
    Rect bounds;
    // The shape's character id, for reports about it.
    uint16_t shape_id = 0;
    // Paths that drew nothing because their outline could not be triangulated, last tessellation.
    uint32_t failed_paths = 0;

    Tesselator();
    ~Tesselator();
    Tesselator(const Tesselator&) = delete;
    Tesselator& operator=(const Tesselator&) = delete;

    // Builds the mesh from `paths`, then frees the fill paths and fill styles (the stroke
    // outlines stay for collisions). Without `paths` only the bitmap slots are emptied.
    void tesselate();

    // Appends the source's triangles carried through a column-major 4x4 transform, with the
    // colour transform baked into the vertex colours.
    void appendMesh(Tesselator& source, const Matrix4& transform, const ColorTransform& color);

    // Draws the whole mesh under the current render state with the fill material it needs
    // (tessellating first when that has not happened); the reversed draw gives the triangles
    // back to front, for the layered pass.
    void draw();
    void drawReversed();

    // Splits the shape's stroke outlines into convex pieces of at most 8 points, once; later
    // calls return at once. An outline that cannot be split gives no pieces and a warning that
    // names the shape.
    void buildCollisionShapes();

    uint32_t vertex_count() const { return mesh.vertices.count; }
    uint32_t index_count() const { return mesh.indices.count; }
};

} // namespace brennic::swf
