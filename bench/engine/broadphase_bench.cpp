// Scene queries over 10,000 moving boxes: the broadphase (box colliders in a scene), a brute-force
// loop over the same colliders, and the physics library's dynamic tree used directly on plain
// boxes with the same exact tests. Every 1,024 queries the boxes move one step (untimed) and the
// proxies are brought up to date, as a game step would.
//
// Run: build with -DQUILL_BENCH=ON, then build/<dir>/bench/bench_engine --benchmark_filter=Query
//
// Baseline (RelWithDebInfo, GCC 12, 8-core machine shared with 7 other builds, load ~20,
// 2026-12-17), queries per CPU-second:
//   point:  broadphase 794k   brute force 1.8k   tree alone 677k   (tree alone / broadphase 0.85)
//   ray:    broadphase 374k   brute force 1.1k   tree alone 451k   (1.21)
//   circle: broadphase 284k   brute force 325    tree alone 314k   (1.10)
// Rays with the tree's walk flattened into the broadphase's query (release, 15-core VM at a load
// of 20, medians of three, two runs): broadphase 1,801-1,852 ns a query against the tree alone's
// 1,742-1,826 ns (0.98-1.07x; before: 2,258 against 1,913 ns, 1.18x); callgrind: 6,292
// instructions a query against 5,773 (1.09x; before 6,973, 1.21x).
// A later round (release, core 14, load 16-19, two processes each of five interleaved
// repetitions, CPU medians): the cast's callback captured three references, so its std::function
// allocated once a query, and a collider's world box took a cosine and a sine of a zero angle.
//   before: 1,716-1,755 ns against 1,676-1,707 ns (1.02-1.03x); callgrind 6,271 instructions a
//           query against 5,744 (1.09x)
//   after:  1,671-1,722 ns against 1,659-1,676 ns (1.01-1.03x); 6,038 against 5,723 (1.06x)
#include <benchmark/benchmark.h>

#include <box2d/b2_dynamic_tree.h>

#include <limits>
#include <random>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/UtilComponents/Collision/BoxCollider.h"
#include "engine/UtilComponents/Collision/Broadphase.h"
#include "engine/CoreComponents/Transform.h"
#include "util/geometry/CollisionPrimitives.h"
#include "util/memory/FrameAllocator.h"
#include "util/memory/LinearAllocator.h"

namespace {

using namespace brennic;

constexpr int kBoxes = 10000;
constexpr double kWorld = 1000.0;
constexpr int kQueriesPerStep = 1024;

struct Query {
    Vec2D start, delta;
};

// The same boxes, velocities and queries for every contender.
struct Layout {
    std::vector<Vec2D> position, velocity, half;
    std::vector<Query> queries;

    Layout() {
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        for (int i = 0; i < kBoxes; ++i) {
            position.push_back({u(rng) * kWorld, u(rng) * kWorld});
            velocity.push_back({(u(rng) - 0.5) * 0.4, (u(rng) - 0.5) * 0.4});
            half.push_back({0.5 + u(rng) * 2.0, 0.5 + u(rng) * 2.0});
        }
        for (int i = 0; i < 4096; ++i) {
            const Vec2D s{u(rng) * kWorld, u(rng) * kWorld};
            queries.push_back({s, Vec2D{u(rng) - 0.5, u(rng) - 0.5} * 60.0});
        }
    }
    void move(std::vector<Vec2D>& pos) const {
        for (int i = 0; i < kBoxes; ++i) pos[size_t(i)] = pos[size_t(i)] + velocity[size_t(i)];
    }
};

const Layout& layout() {
    static const Layout l;
    return l;
}

AABB box_at(Vec2D p, Vec2D h) { return {p.x - h.x, p.x + h.x, p.y - h.y, p.y + h.y}; }

// ---- the broadphase in a scene ----

struct SceneWorld {
    Director director;
    Scene* scene;
    std::vector<BoxCollider*> colliders;
    AABBTreeBroadphase* broadphase = nullptr;
    std::vector<Vec2D> pos = layout().position;

    SceneWorld() {
        scene = director.CreateScene("Bench");
        for (int i = 0; i < kBoxes; ++i) {
            Entity* e = scene->create_entity();
            Transform* t = scene->AddComponent<Transform>(e);
            t->position = {pos[size_t(i)].x, pos[size_t(i)].y, 0};
            colliders.push_back(scene->AddComponent<BoxCollider>(e, box_at({}, layout().half[size_t(i)])));
        }
        director.update();
        broadphase = static_cast<AABBTreeBroadphase*>(colliders[0]->broadphase);
    }
    void step() {
        layout().move(pos);
        for (int i = 0; i < kBoxes; ++i) {
            Transform* t = colliders[size_t(i)]->transform;
            t->position.x = pos[size_t(i)].x;
            t->position.y = pos[size_t(i)].y;
        }
        director.update();
        // Query results live in the frame allocator; a game resets it every frame.
        frame_allocator().reset();
    }
};

// Runs one query per iteration against a world, moving the world one step (untimed) every
// `step_every` queries.
template <class World, class Fn> void run(benchmark::State& state, World& w, Fn query, size_t step_every) {
    const auto& qs = layout().queries;
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        hits += query(w, qs[i % qs.size()]);
        if (++i % step_every == 0) {
            state.PauseTiming();
            w.step();
            state.ResumeTiming();
        }
    }
    state.counters["hits"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}

template <class Fn> void run_scene(benchmark::State& state, Fn query) {
    SceneWorld w;
    run(state, w, [&](SceneWorld& world, const Query& q) { return query(*world.broadphase, q); }, kQueriesPerStep);
}

void BM_Query_Point_Broadphase(benchmark::State& state) {
    run_scene(state, [](Broadphase& bp, const Query& q) { return int(bp.GetCollidersUnderPoint(q.start, {}).size()); });
}
void BM_Query_Ray_Broadphase(benchmark::State& state) {
    run_scene(state, [](Broadphase& bp, const Query& q) { return int(bp.Raycast(q.start, q.delta, {}).hit); });
}
void BM_Query_Circle_Broadphase(benchmark::State& state) {
    run_scene(state, [](Broadphase& bp, const Query& q) { return int(bp.Circlecast(q.start, q.delta, 1.0, {}).hit); });
}

// ---- brute force over the same colliders ----

// A brute-force query takes milliseconds, so the world moves more often to cover many layouts.
template <class Fn> void run_brute(benchmark::State& state, Fn query) {
    SceneWorld w;
    run(state, w, [&](SceneWorld& world, const Query& q) { return query(world.colliders, q); }, 64);
}

void BM_Query_Point_BruteForce(benchmark::State& state) {
    run_brute(state, [](const std::vector<BoxCollider*>& cs, const Query& q) {
        int n = 0;
        for (BoxCollider* c : cs) n += c->contains_point(q.start);
        return n;
    });
}
void BM_Query_Ray_BruteForce(benchmark::State& state) {
    run_brute(state, [](const std::vector<BoxCollider*>& cs, const Query& q) {
        double best = 1.0;
        bool hit = false;
        for (BoxCollider* c : cs) {
            const RaycastResult r = c->raycast(q.start, q.delta);
            if (r.hit && r.fraction <= best) {
                best = r.fraction;
                hit = true;
            }
        }
        return int(hit);
    });
}
void BM_Query_Circle_BruteForce(benchmark::State& state) {
    run_brute(state, [](const std::vector<BoxCollider*>& cs, const Query& q) {
        double best = 1.0;
        bool hit = false;
        for (BoxCollider* c : cs) {
            const RaycastResult r = c->circlecast(q.start, q.delta, 1.0);
            if (r.hit && r.fraction <= best) {
                best = r.fraction;
                hit = true;
            }
        }
        return int(hit);
    });
}

// ---- the dynamic tree alone, on plain boxes, with the same exact tests ----

struct TreeWorld {
    b2DynamicTree tree;
    std::vector<int32> proxies;
    std::vector<Vec2D> pos = layout().position;

    static b2AABB b2box(Vec2D p, Vec2D h) {
        b2AABB b;
        b.lowerBound.Set(float(p.x - h.x), float(p.y - h.y));
        b.upperBound.Set(float(p.x + h.x), float(p.y + h.y));
        return b;
    }
    AABB world(int32 id) const { return box_at(pos[size_t(id)], layout().half[size_t(id)]); }

    TreeWorld() {
        for (int i = 0; i < kBoxes; ++i)
            proxies.push_back(tree.CreateProxy(b2box(pos[size_t(i)], layout().half[size_t(i)]),
                                               reinterpret_cast<void*>(intptr_t(i))));
    }
    void step() {
        layout().move(pos);
        for (int i = 0; i < kBoxes; ++i) {
            const b2AABB b = b2box(pos[size_t(i)], layout().half[size_t(i)]);
            if (!tree.GetFatAABB(proxies[size_t(i)]).Contains(b)) tree.MoveProxy(proxies[size_t(i)], b, b2Vec2(0, 0));
        }
    }
    int index(int32 proxy) const { return int(reinterpret_cast<intptr_t>(tree.GetUserData(proxy))); }
};

template <class Fn> void run_tree(benchmark::State& state, Fn query) {
    TreeWorld w;
    run(state, w, query, kQueriesPerStep);
}

void BM_Query_Point_TreeAlone(benchmark::State& state) {
    run_tree(state, [](TreeWorld& w, const Query& q) {
        struct V {
            TreeWorld& w;
            Vec2D p;
            int n = 0;
            bool QueryCallback(int32 id) {
                const AABB b = w.world(w.index(id));
                if (b.min_x < p.x && p.x < b.max_x && b.min_y < p.y && p.y < b.max_y) ++n;
                return true;
            }
        } v{w, q.start};
        b2AABB box;
        box.lowerBound.Set(float(q.start.x - 0.0001), float(q.start.y - 0.0001));
        box.upperBound.Set(float(q.start.x + 0.0001), float(q.start.y + 0.0001));
        w.tree.Query(&v, box);
        return v.n;
    });
}

void BM_Query_Ray_TreeAlone(benchmark::State& state) {
    run_tree(state, [](TreeWorld& w, const Query& q) {
        struct V {
            TreeWorld& w;
            ShapeRay ray;
            double best = 1.0;
            bool hit = false;
            float RayCastCallback(const b2RayCastInput&, int32 id) {
                const AABB b = w.world(w.index(id));
                ShapeRayHit h;
                if (ray_vs_box(ray, {{b.min_x, b.min_y}, {b.max_x, b.max_y}}, &h) && h.t / ray.t <= best) {
                    best = h.t / ray.t;
                    hit = true;
                }
                return float(best);
            }
        } v{w, {}};
        const double len = collision_length(q.delta);
        v.ray = {q.start, q.delta * (1.0 / len), len};
        b2RayCastInput in;
        in.p1.Set(float(q.start.x), float(q.start.y));
        in.p2.Set(float(q.start.x + q.delta.x), float(q.start.y + q.delta.y));
        in.maxFraction = 1.0f;
        w.tree.RayCast(&v, in);
        return int(v.hit);
    });
}

void BM_Query_Circle_TreeAlone(benchmark::State& state) {
    run_tree(state, [](TreeWorld& w, const Query& q) {
        struct V {
            TreeWorld& w;
            Query q;
            double best = 1.0;
            bool hit = false;
            bool QueryCallback(int32 id) {
                const AABB b = w.world(w.index(id));
                Vec2D n, p;
                const double t = sweep_poly_circle(box_to_poly({{b.min_x, b.min_y}, {b.max_x, b.max_y}}), nullptr, {},
                                                   {q.start, 1.0}, q.delta, &n, &p);
                if (t <= best) {
                    best = t;
                    hit = true;
                }
                return true;
            }
        } v{w, q};
        const Vec2D end = q.start + q.delta;
        b2AABB sweep;
        sweep.lowerBound.Set(float(std::min(q.start.x, end.x) - 1.0), float(std::min(q.start.y, end.y) - 1.0));
        sweep.upperBound.Set(float(std::max(q.start.x, end.x) + 1.0), float(std::max(q.start.y, end.y) + 1.0));
        w.tree.Query(&v, sweep);
        return int(v.hit);
    });
}

BENCHMARK(BM_Query_Point_Broadphase);
BENCHMARK(BM_Query_Point_BruteForce);
BENCHMARK(BM_Query_Point_TreeAlone);
BENCHMARK(BM_Query_Ray_Broadphase);
BENCHMARK(BM_Query_Ray_BruteForce);
BENCHMARK(BM_Query_Ray_TreeAlone);
BENCHMARK(BM_Query_Circle_Broadphase);
BENCHMARK(BM_Query_Circle_BruteForce);
BENCHMARK(BM_Query_Circle_TreeAlone);

}  // namespace
