// Where a fighter's row of status icons stands: just over the top of the fighter's own picture,
// the small rats of the meadow as much as the cats and the king, centred over its feet; and the
// turn marker over the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/cats/CatParts.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "game/view/characters/StatusBar.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battlefield;
using namespace brennic::battlescene;
using namespace brennic::battleui;
using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

// The lowest and highest point of a renderer's picture on the battle's picture plane (y up).
std::pair<double, double> picture_span(RendererIso& r) {
    swf::DisplayObject* root = r.display;
    if (root == nullptr) return {NAN, NAN};
    const swf::Rect b = root->getBounds();
    const Matrix4 m = r.iso_matrix();
    double low = 1e9, high = -1e9;
    for (double x : {double(b.xmin), double(b.xmax)})
        for (double y : {double(b.ymin), double(b.ymax)}) {
            const double py = m.m[1] * x + m.m[5] * y + m.m[13];
            low = std::min(low, py);
            high = std::max(high, py);
        }
    return {low, high};
}

std::vector<StatusIcon*> row_of(const Character& c) {
    std::vector<StatusIcon*> out;
    if (c.status_bar)
        for (const PooledHandle<Component>& h : c.status_bar->icons)
            if (Component* s = h.get(); s && s->has_type(StatusIcon::kTypeId)) out.push_back(static_cast<StatusIcon*>(s));
    return out;
}

TEST(StatusRow, EveryFightersRowStandsJustOverTheTopOfItsPictureCentredOverItsFeet) {
    art_shell::SymbolShell shell(drawn_meadow_art);
    AnimatorCharacterView view;
    DemoBattle b(drawn_meadow_options(shell, view));
    ASSERT_NE(b.level, nullptr);
    // The rows come with the battle's status menu; the rest of the interface is not needed here.
    ASSERT_NE(b.scene->AddComponent<StatusMenu>(b.scene->create_entity()), nullptr);
    // The meadow's cats, rats and stray hound, and every other fighter of the demo beside them.
    int x = 0;
    for (const char* name : {"RatKing", "Beetle", "Pigeon", "Crow", "Raccoon"}) {
        Character* made = SpawnCharacter(name, b.scene);
        ASSERT_NE(made, nullptr) << name;
        if (made->grid_object) made->grid_object->Move({x, 0}, false, false);
        b.control->AddCharacter(made, TurnControl::SpawnIn::initiative, nullptr);
        x += 3;
    }
    b.step(60);
    Character* two = nullptr;
    for (Character* c : scene_characters(*b.level)) {
        ASSERT_NE(passives::apply_status("Burn", c, 2, nullptr, nullptr, nullptr, false, false), nullptr) << c->name;
        if (two == nullptr && c->is_player_cat) {
            two = c;
            ASSERT_NE(passives::apply_status("Fear", c, 1, nullptr, nullptr, nullptr, false, false), nullptr);
        }
    }
    // The icons glide into their places.
    b.step(30);
    std::set<std::string> seen;
    for (Character* c : scene_characters(*b.level)) {
        ASSERT_NE(c->renderer, nullptr) << c->name;
        // A cat's parts draw themselves on its clip and do not count in the clip's bounds; the
        // top of its head stands 1.6 over its feet (read from the running game's picture).
        const double top = c->is_player_cat ? iso_project(c->display_position).y + 1.6 : picture_span(*c->renderer).second;
        const std::vector<StatusIcon*> icons = row_of(*c);
        ASSERT_FALSE(icons.empty()) << c->name;
        seen.insert(c->name);
        double across = 0.0;
        for (StatusIcon* icon : icons) {
            ASSERT_NE(icon->renderer, nullptr);
            const double gap = picture_span(*icon->renderer).first - top;
            EXPECT_GT(gap, 0.0) << c->name << ": the row covers the picture";
            EXPECT_LT(gap, 0.25) << c->name << ": the row floats away over the picture";
            across += iso_project(icon->renderer->transform->position).x;
        }
        const double feet = iso_project(c->display_position).x;
        EXPECT_NEAR(across / double(icons.size()), feet, 0.01) << c->name << ": the row is centred over the feet";
        if (c == two) {
            ASSERT_EQ(icons.size(), 2u);
            EXPECT_NEAR(iso_project(icons[1]->renderer->transform->position).x - iso_project(icons[0]->renderer->transform->position).x,
                        0.37, 0.01);
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"PlayerCat", "Rat", "RatKing", "Beetle", "Pigeon", "Crow", "Raccoon", "StrayHound", "OldMole"}));
    // The marker of the turn stands over the row of the fighter whose turn it is.
    auto* marker = static_cast<CurrentTurnIndicator*>(b.scene->first_of_type(CurrentTurnIndicator::kTypeId));
    ASSERT_NE(marker, nullptr);
    Character* on = marker->target.get();
    ASSERT_NE(on, nullptr);
    ASSERT_NE(marker->renderer, nullptr);
    const std::vector<StatusIcon*> icons = row_of(*on);
    ASSERT_FALSE(icons.empty());
    EXPECT_GT(picture_span(*marker->renderer).first, picture_span(*icons[0]->renderer).first) << on->name;
    EXPECT_NEAR(marker->renderer->transform->position.y - on->display_position.y,
                on->VirtualUIFloaterPosition(false).y - on->display_position.y + 0.37, 0.01);
}

}  // namespace
}  // namespace brennic::demo_battle
