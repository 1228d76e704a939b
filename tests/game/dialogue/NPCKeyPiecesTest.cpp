// A script names the characters it unlocks or sets to take cats with the keys the progression
// entries take: any case, "babyjack" for Jack, "organgrinder" for the organ grinder; a key that
// names no one is reported with the script and changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "tests/game/dialogue/DialogueWorld.h"

namespace brennic::dialogue_test {
namespace {

using director::NPC::NPC;

TEST(NPCKeyPieces, UnlockAndAcceptingCatsTakeTheProgressionsKeysInAnyCase) {
    struct Case {
        const char* key;
        NPC who;  // NPC_COUNT: nobody
    };
    const Case cases[] = {
        {"Jack", NPC::Jack}, {"babyjack", NPC::Jack}, {"OrganGrinder", NPC::Organ},
        {"BUTCH", NPC::Butch}, {"tink", NPC::Tink}, {"nobody", NPC::NPC_COUNT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        // The slot's folder outlives the world whose director saves into it.
        test::TempUserFolder saves;
        DialogueWorld w(Scripts{{"keys.ruk", "sequences { open { unlock_npc " + key + " begin_accepting_cats " + key + " } }"}});
        director::set_saves_user_folder(w.director->context, saves.folder());
        auto work = w.director->use_streams();
        auto* campaign = w.director->shared_scene->AddComponent<director::QuilDirector>(
            w.director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        ASSERT_NE(campaign, nullptr);
        ASSERT_NE(campaign->progression, nullptr);
        for (auto& npc : campaign->progression->npcs) npc.unlocked = npc.accepting_cats = false;
        NPCDialogController* talker = w.talker("keys.ruk");
        ASSERT_NE(talker, nullptr);
        ASSERT_TRUE(talker->StartSequence("open", nullptr, false));
        w.fixed();
        for (int32_t i = 0; i < NPC::NPC_COUNT; ++i) {
            const bool named = i == c.who;
            EXPECT_EQ(campaign->progression->npcs[size_t(i)].unlocked, named) << "character " << i;
            EXPECT_EQ(campaign->progression->npcs[size_t(i)].accepting_cats, named) << "character " << i;
        }
        if (c.who == NPC::NPC_COUNT) {
            ASSERT_EQ(talker->faults.size(), 2u);
            EXPECT_NE(talker->faults[0].find("keys.ruk"), std::string::npos) << talker->faults[0];
            EXPECT_NE(talker->faults[0].find("\"unlock_npc\" names no character: \"nobody\""), std::string::npos) << talker->faults[0];
        } else {
            EXPECT_TRUE(talker->faults.empty()) << talker->faults.front();
        }
        w.director->destroy_all();
    }
}

}  // namespace
}  // namespace brennic::dialogue_test
