// The minecart minigame headless on the demo's art: the track's pieces and their shapes, the
// obstacles and the score, the cart's jump, the cat's hop, the buffered jump and the crash that
// starts a new run, all through the director's fixed steps with keys sent as the window would.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/InputCore.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "common/FakeInputDevices.h"
#include "game/support/DemoArtShell.h"
#include "game/support/DrawnDemoArt.h"
#include "game/view/minigames/Minecart.h"
#include "util/diagnostics/Logger.h"

using namespace brennic::minigames;

namespace brennic {
namespace {

constexpr int32_t kSpace = 44, kUp = 82, kDown = 81;

struct Minigame {
    explicit Minigame(uint64_t seed = 5) {
        InputCore::reset_program_state();
        director->context.shell = &shell;
        // Seeded before its streams are taken: the scope works on the streams as they stand.
        director->seed_random(seed);
        auto streams = director->use_streams();
        minecart_highscore = 0;
        Logger::set_debug_display_callback([this](const std::string& line) {
            const size_t colon = line.find(": ");
            if (colon != std::string::npos) shown[line.substr(0, colon)] = line.substr(colon + 2);
        });
        run = open_minecart_minigame(*director);
    }
    ~Minigame() {
        Logger::set_debug_display_callback({});
        director.reset();
    }
    // The live run's components.
    MinecartScene* scene() const {
        Scene* s = director->GetLiveScene(kMinecartSceneName);
        return s != nullptr ? static_cast<MinecartScene*>(s->first_of_type(MinecartScene::kTypeId)) : nullptr;
    }
    template <class T> T* part() const {
        MinecartScene* m = scene();
        return m != nullptr ? m->FindSceneComponent<T>() : nullptr;
    }
    void key(int32_t scancode, bool down) {
        PlatformEvent e;
        e.type = down ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
        e.scancode = scancode;
        director->DispatchEvent(events::OnSystemEvent, e);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) director->update();
    }
    // Steps until the player's x passes `x` (at most `limit` steps).
    void ride_to(double x, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            MinecartPlayer* p = part<MinecartPlayer>();
            if (p == nullptr || p->transform->position.x >= x) return;
            director->update();
        }
    }
    FakeInputDevices devices;
    art_shell::SymbolShell shell{[] {
        std::vector<swf::SWF*> out;
        for (const char* file : {"swfs/minecart.swf", "swfs/cats.swf"}) out.push_back(&art_shell::drawn_demo_swf(file));
        return out;
    }};
    std::unique_ptr<Director> director = std::make_unique<Director>();
    MinecartScene* run = nullptr;
    std::map<std::string, std::string> shown;
};

TEST(Minecart, TheSegmentsHeightsAndSlopesMeetAtTheirEnds) {
    struct Case {
        int32_t type;
        double x, height, slope;
    };
    const Case cases[] = {
        {0, 2.0, 0.0, 0.0},     {1, 1.0, 0.5, 0.5},      {2, 3.0, -1.5, -0.5},   {3, 2.0, 0.25, 0.25},
        {3, 4.0, 1.0, 0.5},     {4, 2.0, -0.25, -0.25},  {5, 0.0, 0.0, -0.5},    {5, 4.0, -1.0, 0.0},
        {6, 0.0, 0.0, 0.5},     {6, 2.0, 0.75, 0.25},    {6, 4.0, 1.0, 0.0},
    };
    const auto& segments = minecart_segments();
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(segments[size_t(c.type)].height(c.x), c.height) << c.type << " at " << c.x;
        EXPECT_DOUBLE_EQ(segments[size_t(c.type)].slope(c.x), c.slope) << c.type << " at " << c.x;
    }
    // Each kind's right end is its height change above its left end, so pieces join.
    for (size_t t = 0; t < segments.size(); ++t)
        EXPECT_DOUBLE_EQ(segments[t].height(4.0) - segments[t].height(0.0), segments[t].height_change) << t;
}

TEST(Minecart, TheTrackAnswersHeightAndSlopeOfThePieceUnderAnX) {
    Minigame m;
    MinecartTrack* track = m.part<MinecartTrack>();
    ASSERT_NE(track, nullptr);
    track->pieces = {{.index = 20, .start_height = 3, .type = 1}, {.index = 21, .start_height = 5, .type = 6}};
    EXPECT_DOUBLE_EQ(track->height_at(81.0), 3.5);
    EXPECT_DOUBLE_EQ(track->slope_at(81.0), 0.5);
    EXPECT_DOUBLE_EQ(track->height_at(86.0), 5.75);
    EXPECT_DOUBLE_EQ(track->height_at(84.0), 5.0) << "a piece's left end is its own";
    EXPECT_DOUBLE_EQ(track->height_at(79.9), 0.0) << "no piece there";
    EXPECT_DOUBLE_EQ(track->slope_at(88.0), 0.0);
    track->pieces.clear();
}

// The track under a camera moving on alone: the first seven pieces are flat, every kind follows
// one its predecessor allows, heights join, rocks stand in the middle of the odd pieces from the
// seventh on, and old pieces go.
TEST(Minecart, TheTrackBuildsJoinedPiecesWithRocksOnEverySecondOne) {
    Minigame m(17);
    m.director->GetLiveScene(kMinecartSceneName)->destroy_requested = true;
    m.steps(1);
    Scene* s = m.director->CreateScene("Track");
    s->AddComponent<RenderCore>(s->create_entity(), 5);
    Camera* camera = s->AddComponent<Camera>(s->create_entity());
    auto* track = s->AddComponent<MinecartTrack>(s->create_entity());
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->camera, camera);
    std::map<int32_t, MinecartTrack::Piece> seen;
    std::map<int32_t, double> rock_x, rock_y;
    size_t most_live = 0;
    for (int step = 0; step < 1200; ++step) {
        most_live = std::max(most_live, track->pieces.size());
        for (const MinecartTrack::Piece& p : track->pieces) {
            seen[p.index] = p;
            if (p.obstacle != nullptr) {
                rock_x[p.index] = p.obstacle->entity->GetComponent<Transform>()->position.x;
                rock_y[p.index] = p.obstacle->entity->GetComponent<Transform>()->position.y;
            }
        }
        camera->transform->position.x += 0.5;
        m.steps(1);
    }
    ASSERT_GT(seen.size(), 140u);
    EXPECT_LT(most_live, 8u) << "pieces behind the camera are removed";
    const auto& segments = minecart_segments();
    int climbs = 0, descents = 0;
    for (auto it = seen.begin(); std::next(it) != seen.end(); ++it) {
        const MinecartTrack::Piece& a = it->second;
        const MinecartTrack::Piece& b = std::next(it)->second;
        ASSERT_EQ(b.index, a.index + 1);
        if (a.index < 7) { EXPECT_EQ(a.type, 0) << a.index; }
        if (b.index >= 7) {
            const auto& next = segments[size_t(a.type)].successors;
            EXPECT_NE(std::find(next.begin(), next.end(), b.type), next.end()) << a.type << " then " << b.type;
        }
        EXPECT_EQ(b.start_height, a.start_height + segments[size_t(a.type)].height_change) << b.index;
        climbs += a.type == 0 && b.type == 3;
        descents += a.type == 0 && b.type == 4;
        const bool rock = a.index % 2 == 1 && a.index > 5;
        EXPECT_EQ(rock_x.count(a.index) == 1, rock) << a.index;
        if (rock) {
            EXPECT_DOUBLE_EQ(rock_x[a.index], 4.0 * a.index + 2.0);
            EXPECT_DOUBLE_EQ(rock_y[a.index], a.start_height + segments[size_t(a.type)].height(2.0));
        }
    }
    EXPECT_EQ(rock_x.begin()->first, 7) << "the first rock stands at x 30";
    EXPECT_GT(climbs, 0);
    EXPECT_GT(descents, 0);
}

// Down and jump make the cart jump about 0.8 with the cat in it; jump alone makes only the cat
// hop about 1.75 above its seat.
TEST(Minecart, TheCartJumpsWithDownAndTheCatHopsAlone) {
    struct Case {
        bool duck;
        double cart_top, cat_top_over_cart;
    };
    for (const Case c : {Case{true, 0.8, 0.3}, Case{false, 0.0, 1.75 + 0.3}}) {
        Minigame m;
        m.steps(10);
        MinecartPlayer* p = m.part<MinecartPlayer>();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->cart_on_track);
        EXPECT_TRUE(p->cat_in_cart);
        if (c.duck) m.key(kDown, true);
        m.steps(2);
        m.key(kSpace, true);
        double cart_top = 0.0, cat_top = 0.0;
        for (int i = 0; i < 60; ++i) {
            m.steps(1);
            cart_top = std::max(cart_top, p->cart_height);
            cat_top = std::max(cat_top, p->cat_height - p->cart_height);
        }
        EXPECT_NEAR(cart_top, c.cart_top, 0.03) << (c.duck ? "down and jump" : "jump");
        EXPECT_NEAR(cat_top, c.cat_top_over_cart, 0.03) << (c.duck ? "down and jump" : "jump");
        EXPECT_TRUE(p->cart_on_track);
        EXPECT_TRUE(p->cat_in_cart) << "held, the press was used once";
        EXPECT_FALSE(p->crashed);
    }
}

// A jump pressed a little before the cat lands, and still held, hops again on landing; pressed
// too early, it is lost.
TEST(Minecart, AJumpPressedJustBeforeLandingHopsAgainOnLanding) {
    struct Case {
        int steps_before_landing;
        bool hops_again;
    };
    for (const Case c : {Case{10, true}, Case{20, false}}) {
        Minigame m;
        m.steps(10);
        MinecartPlayer* p = m.part<MinecartPlayer>();
        m.key(kUp, true);
        m.steps(1);
        m.key(kUp, false);
        int airborne = 0;
        while (!p->cat_in_cart || airborne == 0) {
            m.steps(1);
            ++airborne;
            ASSERT_LT(airborne, 200);
        }
        // The same hop again, with the press made `steps_before_landing` steps before it lands.
        m.key(kUp, true);
        m.steps(1);
        m.key(kUp, false);
        for (int i = 0; i < airborne - 1 - c.steps_before_landing; ++i) m.steps(1);
        m.key(kUp, true);
        for (int i = 0; i < c.steps_before_landing + 3; ++i) m.steps(1);
        EXPECT_EQ(!p->cat_in_cart, c.hops_again) << c.steps_before_landing << " steps before landing";
        m.key(kUp, false);
    }
}

TEST(Minecart, TheCatDoesNotLeaveACartFlyingLowAndDucksOnlyInIt) {
    Minigame m;
    m.steps(10);
    MinecartPlayer* p = m.part<MinecartPlayer>();
    m.key(kDown, true);
    m.steps(1);
    m.key(kSpace, true);
    m.steps(2);
    m.key(kSpace, false);
    ASSERT_FALSE(p->cart_on_track);
    // Low on the way up: down released and jump pressed, the cat stays in.
    m.key(kDown, false);
    m.key(kSpace, true);
    m.steps(1);
    EXPECT_LE(p->cart_height, 0.4);
    EXPECT_TRUE(p->cat_in_cart);
    m.key(kSpace, false);
    m.steps(1);
    // Higher, a new press hops: the cat tops out about 0.3 above the cart jump's and its own hop.
    while (p->cart_height <= 0.45) m.steps(1);
    m.key(kSpace, true);
    double top = 0.0;
    for (int i = 0; i < 80; ++i) {
        m.steps(1);
        top = std::max(top, p->cat_height);
    }
    EXPECT_NEAR(top, 1.75 + 0.8 + 0.3, 0.05);
    m.key(kSpace, false);
    m.key(kDown, true);
    m.steps(2);
    EXPECT_EQ(p->animator->requested.state, MinecartPlayer::kDuck);
    m.key(kDown, false);
    m.steps(2);
    EXPECT_EQ(p->animator->requested.state, MinecartPlayer::kIdle);
}

TEST(Minecart, TheCartLeansWithTheSlopeOnTheTrack) {
    Minigame m;
    m.steps(2);
    MinecartPlayer* p = m.part<MinecartPlayer>();
    MinecartTrack* track = m.part<MinecartTrack>();
    EXPECT_DOUBLE_EQ(p->transform->rotation, 0.0) << "flat";
    for (MinecartTrack::Piece& piece : track->pieces)
        if (4.0 * piece.index <= p->transform->position.x && p->transform->position.x < 4.0 * piece.index + 4.0) piece.type = 1;
    m.steps(1);
    EXPECT_NEAR(p->transform->rotation, 26.565, 0.001);
}

// Riding into the first rock ends the run at once: a new scene with a new track and score 0, the
// old one gone, the best score still 0. Jumping the rocks scores each one passed, and the best
// score holds after the crash that follows.
TEST(Minecart, ACrashStartsANewRunAndKeepsTheBestScore) {
    {
        Minigame m;
        MinecartScene* first = m.scene();
        Scene* first_scene = first->owning_scene();
        m.ride_to(27.0);
        EXPECT_EQ(m.shown["score"], "0");
        m.steps(60);
        MinecartScene* second = m.scene();
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(second->score, 0);
        EXPECT_LT(second->FindSceneComponent<MinecartPlayer>()->transform->position.x, 10.0);
        int live = 0;
        for (Scene* s : m.director->scenes) live += s->name == kMinecartSceneName;
        EXPECT_EQ(live, 1);
        EXPECT_EQ(std::find(m.director->scenes.begin(), m.director->scenes.end(), first_scene), m.director->scenes.end());
        EXPECT_EQ(minecart_highscore, 0);
    }
    Minigame m(3);
    MinecartScene* run = m.scene();
    // Three rocks: a cart jump 2.4 units before each.
    for (int rock = 0; rock < 3; ++rock) {
        const double x = 30.0 + 8.0 * rock;
        m.ride_to(x - 2.4);
        m.key(kDown, true);
        m.key(kSpace, true);
        m.steps(3);
        m.key(kSpace, false);
        m.key(kDown, false);
        m.ride_to(x + 1.0);
        ASSERT_EQ(m.scene(), run) << "crashed on rock " << rock;
        EXPECT_EQ(run->score, rock + 1);
        m.steps(1);
        EXPECT_EQ(m.shown["score"], std::to_string(rock + 1));
    }
    m.ride_to(80.0, 200);
    EXPECT_NE(m.scene(), run);
    EXPECT_EQ(minecart_highscore, 3);
    m.steps(1);
    EXPECT_EQ(m.shown["highscore"], "3");
    EXPECT_EQ(m.shown["score"], "0");
}

}  // namespace
}  // namespace brennic
