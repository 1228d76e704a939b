// Seeded random sequences of creation, destruction, switching and passes, checked against the
// lifecycle rules: start at most once and before any phase call, end exactly once, no phase
// call after end, and the scene's tables free of destroyed components after each clean-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>

#include "util/memory/ComponentHandle.h"
#include "engine/components/TestComponents.h"

using namespace comp_test;
using brennic::ComponentHandle;
using brennic::Director;
using brennic::Entity;
using brennic::Scene;

namespace {

// Runs random operations on a director and judges them from the journal of hook calls. step()
// draws one operation at a time, and the hooks that create() installs draw from the same generator
// while phases run, so the order of hook calls also shapes what follows. Handles remember
// components without owning them, because a step or a hook may destroy one. The test runs
// check_tables() on the scenes as it goes, and audit() sorts the journal by tag once the director
// is gone.
struct Model {
    std::mt19937 rng;
    Director* director = nullptr;
    std::vector<ComponentHandle> handles;
    int next_tag = 1;

    explicit Model(uint32_t seed) : rng(seed) {}

    // n must be at least 1: the range is 0 to n - 1, and for 0 the unsigned bound would wrap to
    // the largest uint32_t.
    uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }

    Component* random_live() {
        if (handles.empty()) return nullptr;
        // Handles are not dropped when their components die, so the pick can land on an expired
        // one. Callers therefore test the result for null.
        const ComponentHandle& h = handles[pick(static_cast<uint32_t>(handles.size()))];
        return h.get();
    }

    // Skips scenes whose destruction is already requested. step() never requests it for the shared
    // scene, so the list handed to pick() is not empty.
    Scene* random_scene() {
        std::vector<Scene*> live;
        for (Scene* s : director->scenes)
            if (!s->destroy_requested) live.push_back(s);
        return live[pick(static_cast<uint32_t>(live.size()))];
    }

    template <class T> void create(Scene* s, Entity* e) {
        T* c = s->AddComponent<T>(e ? e : s->create_entity());
        // A refused creation uses no tag and stores no handle, which keeps next_tag - 1 equal to
        // the number of components made.
        if (!c) return;
        c->tag = next_tag++;
        handles.emplace_back(c);
        // Some components act on others from inside their own phases.
        switch (pick(5)) {
        case 3:
            // Acts while its own end() is running: half the time it destroys the whole entity,
            // otherwise it tries to add a component to that entity, which may be refused.
            c->hooks.on_end = [this](Component* self) {
                if (pick(2)) self->destroy_entity();
                else create_random(self->entity->scene, self->entity);
            };
            break;
        case 0:
            c->hooks.on_update = [this](Component*) {
                if (Component* victim = random_live()) victim->destroy();
            };
            break;
        case 1:
            c->hooks.on_update = [this](Component* self) {
                if (pick(3) == 0) create_random(self->entity->scene, nullptr);
            };
            break;
        case 2:
            c->hooks.on_start = [this](Component* self) {
                if (pick(4) == 0) self->destroy_entity();
            };
            break;
        default:
            break;
        }
    }

    void create_random(Scene* s, Entity* e) {
        switch (pick(4)) {
        case 0: create<Transform>(s, e); break;
        case 1: create<Camera>(s, e); break;
        case 2: create<Animator>(s, e); break;
        default: create<RenderCore>(s, e); break;
        }
    }

    void step() {
        Component* c = random_live();
        switch (pick(12)) {
        case 0: case 1: case 2:
            create_random(random_scene(), nullptr);
            break;
        case 3:
            if (c) create_random(c->entity->scene, c->entity);
            break;
        case 4:
            if (c) c->destroy();
            break;
        case 5:
            if (c) c->destroy_entity();
            break;
        case 6:
            if (c) (pick(2) ? c->enable() : c->disable());
            break;
        case 7:
            if (c) (pick(2) ? c->entity->activate() : c->entity->deactivate());
            break;
        case 8:
            director->update();
            break;
        case 9:
            director->unlocked_update(0.016);
            director->render(0.016, 0.5);
            break;
        case 10:
            // A scene is picked for destruction in about 1 of 96 steps and one is created in about
            // 1 of 110, as the second draw happens only when the first fails.
            if (pick(8) == 0) {
                Scene* s = random_scene();
                if (s != director->shared_scene) director->DestroyScene(s->name);
            } else if (pick(8) == 0) {
                director->CreateScene("Extra" + std::to_string(next_tag));
            }
            break;
        default:
            if (c) (pick(2) ? c->entity->scene->paused = !c->entity->scene->paused : false);
            break;
        }
    }
};

// Per tag: the order of hooks a component received.
struct Life {
    int starts = 0, ends = 0, calls_before_start = 0, calls_after_end = 0;
};

std::map<int, Life> audit(const std::vector<std::string>& lines) {
    std::map<int, Life> lives;
    for (const std::string& line : lines) {
        // "Camera#12.update" has its hash at 6 and its dot at 9, so the tag is the two characters
        // from 7 and the hook is what follows the dot.
        const size_t hash = line.find('#'), dot = line.find('.', hash);
        const int tag = std::stoi(line.substr(hash + 1, dot - hash - 1));
        const std::string hook = line.substr(dot + 1);
        Life& l = lives[tag];
        if (hook == "start") ++l.starts;
        else if (hook == "end") ++l.ends;
        else if (hook == "on_enable" || hook == "on_disable") continue;
        else {
            l.calls_before_start += l.starts == 0;
            l.calls_after_end += l.ends > 0;
        }
    }
    return lives;
}

// Besides holding nothing destroyed: the array of all stays in registration order (serial
// order here, as no constructor makes a component), every class array is exactly the members
// of that class taken from it in the same order, and the entity list keeps its order too.
void check_tables(const Director& d) {
    for (const Scene* s : d.scenes) {
        const brennic::ComponentArray& all = s->components_by_type[0];
        for (const Component* c : all) ASSERT_FALSE(c->destroyed) << s->name;
        for (uint32_t i = 1; i < all.size(); ++i) ASSERT_LT(all[i - 1]->id, all[i]->id) << s->name;
        for (int32_t id : {Transform::kTypeId, Camera::kTypeId, Animator::kTypeId, RenderCore::kTypeId}) {
            std::vector<Component*> expected;
            for (Component* c : all)
                if (c->has_type(id)) expected.push_back(c);
            const brennic::ComponentArray& v = s->components_by_type[static_cast<size_t>(id)];
            ASSERT_EQ(std::vector<Component*>(v.begin(), v.end()), expected) << s->name << ", class id " << id;
        }
        for (uint32_t i = 0; i < s->entities.size(); ++i) {
            ASSERT_FALSE(s->entities[i]->being_destroyed) << s->name;
            if (i > 0) { ASSERT_LT(s->entities[i - 1]->serial, s->entities[i]->serial) << s->name; }
        }
        // A null is allowed here: a removal clears the slot and the list closes the gap at its
        // next run.
        for (const auto& p : s->phases)
            for (const Component* c : p.items) ASSERT_TRUE(c == nullptr || !c->destroyed);
    }
}

}  // namespace

// QUILL_RANDOM_OPS_SEEDS raises the number of seeds for a long soak run.
TEST(RandomOperations, LifecycleRulesHoldForSeededSequences) {
    const char* env = std::getenv("QUILL_RANDOM_OPS_SEEDS");
    const uint32_t seeds = env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 24;
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        journal().clear();
        int created = 0;
        {
            Director d;
            d.CreateScene("A");
            d.CreateScene("B");
            Model m(seed);
            m.director = &d;
            for (int i = 0; i < 1500; ++i) {
                m.step();
                // True at steps 49, 99 and so on up to 1499, which gives 30 checks for each seed,
                // the last after the final step.
                if (i % 50 == 49) {
                    // Later phases may destroy more after the update's own clean-up.
                    for (Scene* s : d.scenes) s->cleanup();
                    check_tables(d);
                }
            }
            created = m.next_tag - 1;
        }
        const auto lives = audit(journal());
        int ended = 0;
        for (const auto& [tag, l] : lives) {
            // A component destroyed before its start never starts, so 0 is accepted here while end
            // must come exactly once.
            EXPECT_LE(l.starts, 1) << "seed " << seed << " tag " << tag;
            EXPECT_EQ(l.ends, 1) << "seed " << seed << " tag " << tag;
            EXPECT_EQ(l.calls_before_start, 0) << "seed " << seed << " tag " << tag;
            EXPECT_EQ(l.calls_after_end, 0) << "seed " << seed << " tag " << tag;
            ended += l.ends;
        }
        // The loop sees only tags that left a line in the journal; this sum also catches a
        // component that left none.
        EXPECT_EQ(ended, created) << "seed " << seed << ": every component ends exactly once";
    }
}
