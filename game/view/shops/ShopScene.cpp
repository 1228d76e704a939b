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
#include "game/view/menus/Menus.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::shops {

void ShopScene::init(std::string name) {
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
    if (QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr) d->SetReverb("shop");
    if (Entity* e = s->create_entity()) s->AddComponent<Shop>(e, std::move(name), std::vector<ShopItem>{}, false);
}

Component* open_shop_scene(QuilDirector& d, Scene& scene, const std::string& name) {
    if (!content::spawn_content().shops.child(name).exists()) {
        // A map naming a shop the data lacks loses nothing but the shop: the node gives nothing.
        Logger::warning("shop \"" + name + "\": no definition in data/shops; the shop node gives nothing and the party "
                        "goes back to the map",
                        "Shop");
        scene.destroy_requested = true;
        strings_database().set_static_replacement(std::string("{shop}"), name);
        const PooledHandle<QuilDirector> campaign(&d);
        if (d.director != nullptr)
            menus::show_notice(*d.director, strings_database().do_replacements(strings_database().lookup("SHOP_MISSING", true)),
                               [campaign] {
                                   if (QuilDirector* q = campaign.get()) q->ReturnToMap(false, true);
                               });
        return nullptr;
    }
    return scene.AddComponent<ShopScene>(scene.create_entity(), name);
}

}  // namespace brennic::shops
