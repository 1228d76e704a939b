/*
 * Builds a scene round a shop once its name is known to the content. open_shop_scene adds a
 * ShopScene only when the definition exists; otherwise it ends the scene and goes back to the map
 * through a notice. init sets up drawing and sound, then one Shop, sharing its entity with a
 * keeper when the definition names a script. In debug, update replaces the whole scene with a new
 * one for the same shop name.
 */
#include "game/view/shops/ShopScene.h"
#include "game/view/shops/Shop.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/items/Inventory.h"
#include "game/view/app/QuilControls.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/menus/Menus.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "game/rules/director/CampaignComponents.h"

namespace brennic::shops {

namespace {

constexpr int32_t kShopReloadScancode = 21;  // R
constexpr int32_t kDebugTeamType = 1;
constexpr int32_t kDebugTeamSize = 4;
// Assigned, not added, so each rebuild of the debug scene starts again at 20.
constexpr int32_t kDebugCoins = 20;

}  // namespace

void ShopScene::init(std::string name, bool debug_scene) {
    debug = debug_scene;
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 48)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->default_layer = 30;
    }
    if (auto* camera = s->AddComponent<Camera>(s->create_entity())) camera->set_screen_space({1280.0, 720.0});
    if (AudioCore* audio = FindOrCreateSharedComponent<AudioCore>()) audio->LoadSoundEffectSet("shop_sfx.ruk", true, false);
    if (auto* listener = s->AddComponent<AudioListener>(s->create_entity())) listener->spatial = false;
    QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
    // The party and purse are set before the Shop is added below. Without a live director this and
    // the reverb are skipped, but the shop is still made.
    if (debug && d != nullptr) {
        d->DebugGenAdventureCats(kDebugTeamType, kDebugTeamSize);
        if (d->inventory != nullptr) d->inventory->coins = kDebugCoins;
    }
    // Looked up here because the name is moved into the Shop further down.
    const RukObject& meta = content::spawn_content().shops.child(name).child("meta");
    const std::string script = meta.child("npc_script").get_string_or("");
    Entity* e = s->create_entity();
    if (e == nullptr) return;
    if (script.empty()) {
        s->AddComponent<Shop>(e, std::move(name), std::vector<ShopItem>{}, false);
    } else {
        // The keeper's clip is the shop's: the shop sits on the keeper's entity and talks through it.
        auto* keeper = s->AddComponent<dialogue::NPCDialogController>(e, script);
        if (keeper != nullptr) keeper->reward_kind = director::NPC::Tracy;
        // The entity may be marked for destruction once the keeper has been added, so that is
        // checked before the shop goes on it.
        Shop* shop = !e->being_destroyed ? s->AddComponent<Shop>(e, std::move(name), std::vector<ShopItem>{}, false) : nullptr;
        const RukObject& welcome = meta.child("welcome_message");
        // Only a string, number or bool counts as a chosen line: a welcome_message of "hello" asks
        // for "hello", while a missing one or a list gives "welcome".
        const bool named = welcome.type == RukObject::Type::String || welcome.type == RukObject::Type::Number ||
                           welcome.type == RukObject::Type::Bool;
        if (shop != nullptr) shop->keeper_say(named ? welcome.get_string_or("welcome") : "welcome", {});
    }
    FindOrCreateSharedComponent<app::QuilControls>();
    if (d != nullptr) d->SetReverb("shop");
}

void ShopScene::update() {
    if (!debug || director == nullptr) return;
    auto* controls = static_cast<app::QuilControls*>(director->shared_scene != nullptr
                                                         ? director->shared_scene->first_of_type(app::QuilControls::kTypeId)
                                                         : nullptr);
    if (controls == nullptr) return;
    Control& reload = controls->get_raw_control(kShopReloadScancode);
    // True when the key comes up: down before, not down now. Holding it rebuilds nothing until it
    // is let go.
    if (!reload.was_down() || reload.is_down()) return;
    Scene* own = owning_scene();
    const Shop* shop = FindSceneComponent<Shop>();
    if (own == nullptr || shop == nullptr) return;
    // A copy, since the shop it is read from belongs to the scene about to go.
    const std::string name = shop->state.name;
    own->destroy_requested = true;
    controls->store_previous_values();
    Director& d = *director;
    if (Scene* fresh = d.CreateScene("Shop"); fresh != nullptr && !fresh->shutting_down)
        fresh->AddComponent<ShopScene>(fresh->create_entity(), name, true);
}

Component* open_shop_scene(QuilDirector& d, Scene& scene, const std::string& name, bool debug) {
    if (!content::spawn_content().shops.child(name).exists()) {
        // A map naming a shop the data lacks loses nothing but the shop: the node gives nothing.
        Logger::warning("shop \"" + name + "\": no definition in data/shops; the shop node gives nothing and the party "
                        "goes back to the map",
                        "Shop");
        scene.destroy_requested = true;
        // Set before the notice's text is built, so that {shop} in it becomes the name that was
        // not found.
        strings_database().set_static_replacement(std::string("{shop}"), name);
        // The callback may run after the campaign director is gone; the handle then gives null and
        // nothing happens, where a plain pointer would dangle.
        const PooledHandle<QuilDirector> campaign(&d);
        if (d.director != nullptr)
            menus::show_notice(*d.director, strings_database().do_replacements(strings_database().lookup("SHOP_MISSING", true)),
                               [campaign] {
                                   if (QuilDirector* q = campaign.get()) q->ReturnToMap(false, true);
                               });
        return nullptr;
    }
    return scene.AddComponent<ShopScene>(scene.create_entity(), name, debug);
}

}  // namespace brennic::shops
