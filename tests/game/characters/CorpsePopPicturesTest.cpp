// The pictures of a popped corpse with the demo's battle art and particle data: the poof and the
// ground splat it is given, each a one-off clip of its own, and the gibs of the first effects its
// particle data has, in the count the pop asks for; a clip or effect the data lacks is told of
// and the rest is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/characters/CharacterAccessors.h"
#include "game/view/characters/CharacterPictures.h"
#include "game/view/characters/CharacterPlaceholderAnimation.h"
#include "tests/common/WarningCapture.h"
#include "tests/engine/particles/ParticleWorld.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::characters;

namespace brennic {
namespace {

std::string corpse_pop_demo_particles() {
    std::ifstream in(std::filesystem::path(QUILL_SOURCE_DIR) / "demo" / "data" / "particles.ruk", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scene with the demo's battle art and the given particle data, and a corpse standing in it.
struct CorpsePopWorld {
    art_shell::DemoArtShell shell{{"swfs/combat.swf"}, false};
    test::ParticleWorld world;
    Character* corpse = nullptr;
    AnimatorCharacterView view;

    explicit CorpsePopWorld(const std::string& particles) : world(particles) {
        world.director.context.shell = &shell;
        // The gibs' pieces are clips of the same art.
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return shell.instantiate(name); };
        corpse = world.scene->AddComponent<Character>(world.scene->create_entity());
        corpse->name = "Rat";
        corpse->display_position = {3.5, 0.5, 2.5};
        if (corpse->transform) corpse->transform->position = corpse->display_position;
    }
    void pop(const CorpsePopArt& art) {
        world.in_pass([&] { view.show_corpse_pop(*corpse, art); });
    }
    std::vector<RendererIso*> clips(const std::string& name) const {
        std::vector<RendererIso*> out;
        ComponentListRef<RendererIso> all = corpse->GetSceneComponents<RendererIso>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed && all[i]->clip_name == name) out.push_back(all[i]);
        return out;
    }
    // Live particles of every system, by effect name.
    std::map<std::string, int32_t> gibs() const {
        std::map<std::string, int32_t> out;
        ComponentListRef<ParticleSystemCollection> all = corpse->GetSceneComponents<ParticleSystemCollection>();
        for (uint32_t i = 0; i < all.size(); ++i)
            for (const auto& [name, handle] : all[i]->systems)
                if (const ParticleSystem* s = handle.get_as<ParticleSystem>())
                    if (int32_t n = test::ParticleWorld::live(s)) out[name] += n;
        return out;
    }
};

CorpsePopArt corpse_pop_art(std::string poof, std::string ground, std::vector<std::string> gibs, std::string fallback,
                            int32_t count, double size = 1.0) {
    CorpsePopArt art;
    art.poof = std::move(poof);
    art.ground_splat = std::move(ground);
    art.gibs = std::move(gibs);
    art.fallback_gibs = std::move(fallback);
    art.gib_count = count;
    art.size = size;
    return art;
}

TEST(CorpsePopPictures, ThePopMakesTheClipsAndGibsItsDataHas) {
    const struct Row {
        const char* name;
        CorpsePopArt art;
        std::map<std::string, int32_t> gibs;
    } rows[] = {
        {"poof, splash and default gibs", corpse_pop_art("DeathPoof3", "DeathSplat3", {}, "Gibs_default", 9),
         {{"Gibs_default", 9}}},
        {"a splatted corpse: gibs only", corpse_pop_art("", "", {}, "Gibs_default", 6), {{"Gibs_default", 6}}},
        // A tag without an effect of its own counts for nothing; one with one keeps the default away.
        {"tags, one with gibs", corpse_pop_art("DeathPoof3", "DeathSplat3", {"Gibs_vermin", "Gibs_bird"}, "Gibs_default", 9),
         {{"Gibs_bird", 9}}},
        {"two gib effects share the count, rounded up",
         corpse_pop_art("DeathPoof2", "DeathSplat2", {"Gibs_bird", "Gibs_default"}, "Gibs_default", 7),
         {{"Gibs_bird", 4}, {"Gibs_default", 4}}},
        {"an object without tags", corpse_pop_art("DeathPoof3", "DeathSplat3", {}, "", 9), {}},
        {"a big corpse", corpse_pop_art("DeathPoof5", "DeathSplat5", {}, "Gibs_default", 6, 2.0), {{"Gibs_default", 12}}},
    };
    for (const Row& r : rows) {
        CorpsePopWorld w(corpse_pop_demo_particles());
        test::WarningCapture warnings;
        w.pop(r.art);
        EXPECT_TRUE(warnings.texts.empty()) << r.name << ": " << warnings.texts.front();
        EXPECT_EQ(w.gibs(), r.gibs) << r.name;

        const std::vector<RendererIso*> poofs = r.art.poof.empty() ? std::vector<RendererIso*>{} : w.clips(r.art.poof);
        ASSERT_EQ(poofs.size(), r.art.poof.empty() ? 0u : 1u) << r.name;
        if (!poofs.empty()) {
            RendererIso* poof = poofs.front();
            EXPECT_NE(poof->entity, w.corpse->entity) << r.name;
            EXPECT_EQ(poof->layer, AnimatorCharacterView::kPoofLayer) << r.name;
            ASSERT_NE(poof->transform, nullptr) << r.name;
            EXPECT_EQ(poof->transform->position.x, 3.5) << r.name;
            EXPECT_EQ(poof->transform->position.y, 0.5) << r.name;
            EXPECT_EQ(poof->transform->position.z, 2.5) << r.name;
            EXPECT_NE(poof->entity->GetComponent<AnimationDeleter>(), nullptr) << r.name;
            EXPECT_NE(poof->entity->GetComponent<ParticleActionscriptHooks>(), nullptr) << r.name;
            // The poof holds the battle's next turn while it plays.
            EXPECT_NE(poof->entity->GetComponent<PendingAnimationTag>(), nullptr) << r.name;
            const auto* holder = poof->entity->GetComponent<CharacterPlaceholderAnimation>();
            ASSERT_NE(holder, nullptr) << r.name;
            EXPECT_TRUE(holder->keep_hidden) << r.name;
            EXPECT_EQ(holder->target.get(), w.corpse) << r.name;
        }
        const std::vector<RendererIso*> splats =
            r.art.ground_splat.empty() ? std::vector<RendererIso*>{} : w.clips(r.art.ground_splat);
        ASSERT_EQ(splats.size(), r.art.ground_splat.empty() ? 0u : 1u) << r.name;
        if (!splats.empty()) {
            RendererIso* splat = splats.front();
            EXPECT_EQ(splat->layer, AnimatorCharacterView::kSplatLayer) << r.name;
            EXPECT_EQ(splat->transform->position.y, 0.0) << r.name << ": on the ground";
            EXPECT_EQ(splat->transform->position.x, 3.5) << r.name;
            EXPECT_NE(splat->entity->GetComponent<Splatter>(), nullptr) << r.name;
            EXPECT_NE(splat->entity->GetComponent<AnimationDeleter>(), nullptr) << r.name;
            EXPECT_EQ(splat->entity->GetComponent<PendingAnimationTag>(), nullptr) << r.name << ": the splat holds nothing";
        }
    }
}

// A corpse whose art splats goes under the living, gibbed or not; one that poofs keeps its layer.
TEST(CorpsePopPictures, ASplattingCorpsesPictureGoesUnderTheLiving) {
    for (bool splats : {false, true}) {
        CorpsePopWorld w(corpse_pop_demo_particles());
        w.corpse->renderer = GetOrAddMaskedRenderer(*w.corpse, std::string("DemoFighter"));
        ASSERT_NE(w.corpse->renderer, nullptr);
        w.corpse->renderer->set_layer(20);
        CorpsePopArt art = corpse_pop_art(splats ? "" : "DeathPoof3", "", {}, "Gibs_default", 3);
        art.picture_under_living = splats;
        art.poof_follows = false;
        w.pop(art);
        EXPECT_EQ(w.corpse->renderer->layer, splats ? AnimatorCharacterView::kSplatLayer : 20) << splats;
    }
}

// A gib's poof leaves the corpse's picture alone; the poof still hides nobody else.
TEST(CorpsePopPictures, AGibsPoofDoesNotTakeTheCorpse) {
    CorpsePopWorld w(corpse_pop_demo_particles());
    CorpsePopArt art = corpse_pop_art("DeathPoof3", "DeathSplat3", {}, "Gibs_default", 9);
    art.poof_follows = false;
    w.pop(art);
    ASSERT_EQ(w.clips("DeathPoof3").size(), 1u);
    const auto* holder = w.clips("DeathPoof3").front()->entity->GetComponent<CharacterPlaceholderAnimation>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->target.get(), nullptr);
}

// Art or particle data without the pop's names: a warning names what is missing, and what exists
// is shown all the same.
TEST(CorpsePopPictures, AMissingClipOrGibEffectWarnsAndTheRestIsShown) {
    {
        CorpsePopWorld w(corpse_pop_demo_particles());
        test::WarningCapture warnings;
        w.pop(corpse_pop_art("DeathPoof9", "DeathSplat3", {}, "Gibs_default", 9));
        ASSERT_EQ(warnings.texts.size(), 1u);
        EXPECT_NE(warnings.texts.front().find("\"DeathPoof9\""), std::string::npos) << warnings.texts.front();
        EXPECT_NE(warnings.texts.front().find("Rat"), std::string::npos) << warnings.texts.front();
        EXPECT_TRUE(w.clips("DeathPoof9").empty());
        EXPECT_EQ(w.clips("DeathSplat3").size(), 1u);
        EXPECT_EQ(w.gibs(), (std::map<std::string, int32_t>{{"Gibs_default", 9}}));
    }
    {
        CorpsePopWorld w("Gibs_bird {\n movieclip GibFeather\n particle_lifetime [1 1]\n max_particles 50\n}\n");
        test::WarningCapture warnings;
        w.pop(corpse_pop_art("DeathPoof3", "", {"Gibs_rodent"}, "Gibs_default", 9));
        ASSERT_EQ(warnings.texts.size(), 1u);
        EXPECT_NE(warnings.texts.front().find("\"Gibs_default\""), std::string::npos) << warnings.texts.front();
        EXPECT_TRUE(w.gibs().empty());
        EXPECT_EQ(w.clips("DeathPoof3").size(), 1u);
    }
}

}  // namespace
}  // namespace brennic
