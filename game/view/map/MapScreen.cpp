// The map screen: its set-up from the rules' map, the node art and buttons, entering a node
// through the director, the return to the map, the camera and the heads-up display.
#include "game/view/map/MapScreen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/debug/DeveloperKeys.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NodeContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/WorldEventRun.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/map/MapState.h"
#include "game/rules/map/Selection.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/OwnedMaterial.h"
#include "game/view/characters/StatusBar.h"
#include "game/view/map/MapArtClip.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapTutorialDrivers.h"
#include "game/view/map/QuestDestinationHints.h"
#include "game/view/menus/ChapterIntroCutscene.h"
#include "game/view/menus/InventoryScreen.h"
#include "game/view/menus/Menus.h"
#include "game/view/music/MusicCues.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/pause/PauseMenuScene.h"
#include "rendering/ImmediateMode.h"
#include "util/diagnostics/Logger.h"
#include "util/files/ByteStream.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::map {

namespace {

constexpr const char* kChannel = "map";
// The music's layers: the fights', the map's, the events' and shops', the boss's.
constexpr int32_t kMapMusicLayer = 1;
// The HUD's backpack and menu buttons grow by half while hovered or pressed.
constexpr double kHudButtonHoverScale = 1.5;
// A node's own music and the boss's fade in slowly over the transition.
constexpr double kNodeMusicFade = 10.0;
constexpr int32_t kScancodeSpace = 44;
constexpr int32_t kScancodeLeftShift = 225;
constexpr double kHalfWidth = 640.0, kHalfHeight = 360.0;

// The index-th child of that name under the art's root, searched depth first.
swf::DisplayObject* nth_named(swf::DisplayObjectContainer* root, const std::string& name, int32_t index) {
    if (root == nullptr) return nullptr;
    int32_t seen = 0;
    swf::DisplayObject* found = nullptr;
    root->iterateChildren(
        [&](swf::DisplayObject* child) {
            // The name is compared first, so seen counts matching children alone: index 0 stops at
            // the first match, index 1 passes over it and stops at the second.
            if (name == child->name && seen++ == index) {
                found = child;
                return swf::IterateChildrenNext::Stop;
            }
            return swf::IterateChildrenNext::Continue;
        },
        true);
    return found;
}

// Null without a director as well as without a shell, so callers test this one result before they
// ask for art.
Shell* shell_of(const Component& c) { return c.director != nullptr ? c.director->context.shell : nullptr; }

// The count a lingering entry's status starts its next fight with: the entry's number, else its
// "stacks", else one.
int32_t lingering_stacks(const RukObject& entry) {
    if (entry.type == RukObject::Type::Number) return entry.get_int_or(1);
    const RukObject& stacks = entry.child("stacks");
    return stacks.type == RukObject::Type::Number ? stacks.get_int_or(1) : 1;
}

}  // namespace

MapScreen::~MapScreen() = default;

director::QuilDirector* MapScreen::campaign() const {
    return director != nullptr ? director::QuilDirector::live(*director) : nullptr;
}

MapInputs MapScreen::inputs() const {
    // The callbacks stored here capture the shell pointer and a pooled handle on the campaign, not
    // this screen, so the rules may keep them without holding on to the view.
    MapInputs in;
    // Drawn, the rules read the art itself, so a mod that moves a node clip or a guide line moves
    // the map. Without a shell there is no art to read: the art's ruk layout stands in (a test
    // holds the two equal for the demo's maps, so both runs make the same map). The shell is the
    // application's and outlives every map.
    in.art = [shell = shell_of(*this)](const std::string& symbol) {
        if (shell == nullptr) {
            ContentErrors errors;
            std::optional<MapArt> art = load_map_art_layout(symbol, errors);
            for (const std::string& message : errors.messages()) Logger::log(message, kChannel);
            return art;
        }
        std::optional<MapArt> art;
        // A symbol that is not loaded gives an empty result without a log line here.
        if (!shell->has_symbol(symbol)) return art;
        swf::DisplayObject* made = shell->instantiate(symbol);
        if (auto* root = dynamic_cast<swf::MovieClip*>(made)) {
            // Read, not shown: the art's scripts run on the screen's own copy, with its bindings.
            root->clip_flags &= static_cast<uint8_t>(~swf::kScriptsEnabled);
            // The scripts are switched off just above, before this call, since going to a frame is
            // what would run them. The layout is read as the art stands on its first frame.
            root->gotoAndStop(0);
            art = read_map_art_clip(*root);
        }
        // This instance exists for the reading alone and is released on this path whether or not
        // it turned out to be a MovieClip.
        if (made != nullptr) swf::DisplayObject::release(made);
        return art;
    };
    director::QuilDirector* d = campaign();
    if (d != nullptr && d->open_error.empty()) {
        const PooledHandle<director::QuilDirector> self(d);
        // A flag holds when the save has a nonzero "mapflag_" entry for it or the developer unlock
        // grants it. Once the campaign is gone the handle is empty and the flags read as unset.
        in.persistent_flag = [self](const std::string& flag) {
            director::QuilDirector* q = self.get();
            return q != nullptr && (q->save.GetIntProperty("mapflag_" + flag, 0) != 0 || q->DeveloperUnlocks(flag, false));
        };
    }
    return in;
}

// Makes a fresh map from its name, where load_state makes one from a saved record. Both log the
// loader's messages whether or not a map came out, and both end in build() on success or refuse()
// on failure, so after a failure chapter is still null and update() has a reason to show.
void MapScreen::init(const std::string& name, bool start_music) {
    map_name = name;
    ContentErrors errors;
    std::string why;
    std::unique_ptr<ChapterMap> made = ChapterMap::load(name, inputs(), thread_random, thread_visual_random, errors, why);
    for (const std::string& m : errors.messages()) Logger::log(m, kChannel);
    if (made == nullptr) {
        refuse(why.empty() ? "data/maps/" + name + ": the map could not be made" : why);
        return;
    }
    build(std::move(made), start_music);
}

void MapScreen::load_state(const std::vector<uint8_t>& record, bool start_music) {
    MapState state;
    ByteStream stream(record.data(), int32_t(record.size()));
    stream.checked = true;
    // A record that cannot be read ends in the catch, before map_name, chapter or the nemesis
    // rules have taken anything from it.
    try {
        SerializeMapState(state, stream);
    } catch (const ByteStreamError& e) {
        refuse(std::string("the record \"chapter_map\" of the run cannot be read (") + e.what() + ")");
        return;
    }
    map_name = state.map_name;
    ContentErrors errors;
    std::string why;
    std::unique_ptr<ChapterMap> made =
        ChapterMap::load_saved(state, inputs(), thread_random, thread_visual_random, errors, why);
    for (const std::string& m : errors.messages()) Logger::log(m, kChannel);
    if (made == nullptr) {
        refuse(why.empty() ? "data/maps/" + state.map_name + ": the saved map could not be made" : why);
        return;
    }
    // The nemesis is restored after build() has succeeded, because putting it back needs the
    // chapter's nodes to look up its place and the party's marker to aim at.
    if (!build(std::move(made), start_music)) return;
    nemesis_rules.timer = state.nemesis_timer;
    nemesis_rules.count = state.nemesis_count;
    nemesis_rules.advance = state.nemesis_advance;
    // An empty name means no nemesis stood on the map when it was saved; its timer and counts have
    // been restored above all the same.
    if (!state.nemesis_node.empty()) {
        MapNode* at = chapter->FindNode(state.nemesis_node, state.nemesis_index);
        if (at == nullptr) {
            Logger::log("data/maps/" + map_name + ": the saved nemesis stands on \"" + state.nemesis_node +
                            "\", which the map no longer has; it stays away", kChannel);
            return;
        }
        // This also tells nemesis_rules its node, which the record gives only as a name and an
        // index among nodes of that name.
        spawn_nemesis(at);
        // Saved in the middle of its walk: it walks on, and the party waits as before.
        if (nemesis != nullptr && nemesis_rules.advance > 0 && marker != nullptr && !nemesis_rules.meets(marker->node))
            if ((nemesis->next_node = path_first_step(chapter->nodes, at, marker->node, nullptr)) != nullptr)
                marker->frozen = true;
    }
}

// Only notes the reason and logs it, so a caller must still return. The notice and the way home
// come from update(), since a map can be refused while it is still being set up.
void MapScreen::refuse(std::string why) {
    refusal = std::move(why);
    Logger::log("the map \"" + map_name + "\" is refused: " + refusal + "; the party goes home", kChannel);
}

// Puts the screen together in an order the steps depend on: the HUD and art first, then the
// campaign's chapter fields, the node art that needs the art's root, the marker that needs the
// nodes, and last the buttons, hints and facing that need all of these. False means there is no
// scene to build in or the chapter's art is missing.
bool MapScreen::build(std::unique_ptr<ChapterMap> made, bool start_music) {
    chapter = std::move(made);
    if (scene == nullptr) return false;
    Shell* shell = shell_of(*this);
    camera = FindSceneComponent<Camera>();
    if (shell != nullptr && shell->has_symbol(kHud))
        if (Entity* e = scene->create_entity()) {
            hud = scene->AddComponent<Renderer>(e, std::string(kHud));
            if (hud != nullptr) hud->set_layer(kHudLayer);
            // The HUD's pieces of scenery show the place the party is in.
            if (auto* root = hud != nullptr ? dynamic_cast<swf::DisplayObjectContainer*>(hud->display) : nullptr) {
                // Bound functions and button callbacks can be called at a time when this screen no
                // longer exists. They hold a pooled handle and do nothing once it comes back
                // empty, here and in the callbacks below.
                const PooledHandle<MapScreen> self(this);
                root->ensureBindings().bind_function("SetTilesetFrame", [self](swf::MovieClip* target) {
                    MapScreen* m = self.get();
                    if (m == nullptr || target == nullptr || m->director == nullptr) return;
                    target->gotoAndStopLabel(menus::tileset_frame_label(content::current_tileset(m->director->context)));
                });
            }
            hud_panel = scene->AddComponent<MenuPanel>(e);
        }
    if (shell != nullptr && !chapter->graphics.empty()) {
        if (!shell->has_symbol(chapter->graphics)) {
            // The message reads the chapter, so the reset has to follow it. With chapter null
            // IsInputBlocked keeps the map shut while update() shows the refusal.
            refuse(chapter->source.file + ": no art named \"" + chapter->graphics + "\" in the loaded files");
            chapter.reset();
            return false;
        }
        if (Entity* e = scene->create_entity()) {
            graphics = scene->AddComponent<Renderer>(e, chapter->graphics);
            if (graphics != nullptr) graphics->set_layer(kArtLayer);
            // Built once and held: a timeline that ran on would place its own spots again over
            // the node clips put in their place.
            if (swf::MovieClip* root = graphics != nullptr ? graphics->get_movieclip() : nullptr) {
                // The art's floating kaiju shows the one the run's save says the rift took.
                const PooledHandle<MapScreen> self(this);
                // Bound before the root goes to frame 0 below, so that a script on that frame
                // already finds the function.
                root->ensureBindings().bind_function("SetFloatingKaijuFrame", [self](swf::MovieClip* clip) {
                    MapScreen* m = self.get();
                    director::QuilDirector* q = m != nullptr ? m->campaign() : nullptr;
                    if (clip != nullptr && q != nullptr) clip->gotoAndStopLabel(floating_kaiju_frame(*q));
                });
                root->gotoAndStop(0);
            }
        }
        if (Entity* e = scene->create_entity()) {
            // A second copy of the same art for what stands in front. The node clips, their
            // buttons and the path dots go into the first copy only, while the quest hints are set
            // up on both.
            graphics_overlay = scene->AddComponent<Renderer>(e, chapter->graphics);
            if (graphics_overlay != nullptr) graphics_overlay->set_layer(kOverlayLayer);
            if (swf::MovieClip* root = graphics_overlay != nullptr ? graphics_overlay->get_movieclip() : nullptr)
                root->gotoAndStop(0);
        }
        // The guide lines and one-way markers told the rules the links; the player sees the roads.
        for (Renderer* art : {graphics, graphics_overlay})
            if (swf::MovieClip* root = art != nullptr ? art->get_movieclip() : nullptr) hide_map_art_guides(*root);
        // "camera_bounds" splits the art: what comes before it lies under the party, the rest
        // stands in front. Each renderer keeps its own side live, so nothing is drawn twice.
        if (swf::DisplayObjectContainer* under = graphics != nullptr ? graphics->get_container() : nullptr)
            under->disableChildrenAfter("camera_bounds");
        if (swf::DisplayObjectContainer* over = graphics_overlay != nullptr ? graphics_overlay->get_container() : nullptr)
            over->disableChildrenBefore("camera_bounds");
    }
    if (director::QuilDirector* d = campaign()) {
        d->act = chapter->act;
        d->chapter = chapter->chapter;
        d->chapter_id = chapter->chapter_id;
        const content::SpawnContent* spawn = d->content ? d->content->get<content::SpawnContent>() : nullptr;
        // The campaign's own spawn content decides the index when it has some, and the shared
        // content stands in otherwise; update_weathers chooses its definitions the same way.
        d->chapter_index = (spawn != nullptr ? *spawn : content::spawn_content()).chapter_index(d->chapter_id);
        if (d->progression != nullptr && !d->chapter_id.empty()) d->progression->VisitChapter(d->chapter_id);
        if (d->director != nullptr) {
            // A continued run comes here without the director's chapter start: the map itself
            // names the chapter whose pools its battles and rewards draw from.
            Context& context = d->director->context;
            content::set_current_tileset(context, chapter->tileset);
            content::set_current_map(context, chapter->map_name);
            content::DirectorPools& pools = content::director_pools(context);
            // Aliases left by the chapter before are dropped first, so a pool this chapter does
            // not rename is drawn under its own name.
            pools.clear_item_pool_aliases();
            for (const auto& [alias, pool] : chapter->item_pool_aliases) pools.SetItemPoolAlias(alias, pool);
        }
        // The guide teaches on the tutorial's map; elsewhere it only introduces what is new.
        if (Entity* e = scene->create_entity()) {
            if (d->act == 0)
                scene->AddComponent<MapTutorialDriver>(e);
            else
                scene->AddComponent<MapTutorialDriverLingering>(e);
        }
    }
    // A map made for the preparation screen stays silent: the director plays that screen's
    // music, and the chapter's own starts as the party sets out.
    if (start_music) start_map_audio();
    // The title: a frame of the chapter's own, or the localised area name where the art's frames
    // are not in the player's language.
    if (hud_panel != nullptr) {
        // The text stands in only when both hold: the language is not English and the map has not
        // switched the fallback off. A map that says nothing about it counts as allowing it.
        use_text_fallback = strings_database().language() != "en" &&
                            chapter->map_data.child("use_text_fallback_for_nonenglish").get_bool_or(true);
        if (use_text_fallback) {
            // Kept in area_title because the text is not written here: prerender() puts it into
            // the title's clip.
            area_title = strings_database().get_text(chapter->map_data.child("area_name").get_string_or(""));
            hud_panel->gotoAndStopLabel("world_name", "fallback");
        } else {
            hud_panel->gotoAndStopLabel("world_name", chapter->map_data.child("world_name_frame").get_string_or(""));
        }
    }
    make_node_art();
    // Nodes and their buttons exist by now, but a button's click still finds marker null and is
    // ignored until the next lines have made it.
    MapNode* start = chapter->marker;
    // While this component is being added, marker is still null, and MapMarker::place_on takes
    // that as leave to set the chapter's marker. A nemesis added later finds marker set to another
    // component and leaves the chapter's alone.
    if (Entity* e = scene->create_entity()) marker = scene->AddComponent<MapMarker>(e, std::string("None"), start);
    if (marker != nullptr) {
        const PooledHandle<MapScreen> self(this);
        marker->on_arrive = [self](MapNode* node) {
            MapScreen* m = self.get();
            return m != nullptr && m->arrive(node);
        };
        if (!marker->entity->being_destroyed)
            if (auto* chain = scene->AddComponent<CatPartyChain>(marker->entity)) {
                // A negative "cat_flip" number starts the chain facing left; a positive number,
                // zero or a missing entry starts it facing right.
                const RukObject& flip = chapter->map_data.child("cat_flip");
                chain->reset_trail(marker->transform,
                                   flip.type == RukObject::Type::Number && flip.number_value < 0 ? -1 : 1);
            }
        const Vec2D at = node_position(start);
        camera_target = {at.x, at.y, 0.0};
        // The camera is put straight on the start node, so the map does not open with a glide from
        // wherever the camera stood.
        if (camera != nullptr && camera->transform != nullptr) camera->transform->position = camera_target;
    }
    if (hud_panel != nullptr) {
        const PooledHandle<MapScreen> self(this);
        // The backpack opens over the map, which waits paused until it closes.
        if (Button* backpack = hud_panel->register_button("backpack", u"", [self] {
                MapScreen* m = self.get();
                // Items still flying into the HUD do not hold the backpack shut.
                if (m == nullptr || m->IsInputBlocked(false) || m->director == nullptr) return;
                // The tutorial hears of the click before the backpack opens over the map and
                // pauses it.
                tutorial_backpack_opened(*m);
                menus::open_backpack(*m->director, m->owning_scene(), {}, false);
            })) {
            backpack->hover_scale = kHudButtonHoverScale;
            backpack->style = "Map_Backpack";
            // The pad's inventory button opens it, as on the level-up screen.
            if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>()) backpack->hotkey = &controls->inventory;
            // Its new-item mark shows only once a new item has flown into it.
            if (auto* clip = dynamic_cast<swf::DisplayObjectContainer*>(backpack->live_clip()))
                if (swf::DisplayObject* mark = clip->getChildByName("newitem"))
                    mark->display_flags &= static_cast<uint8_t>(~swf::kVisible);
        }
        if (Button* menu = hud_panel->register_button("menu", u"", [self] {
                MapScreen* m = self.get();
                // Unlike the backpack, the menu also waits for icons still flying into the HUD,
                // which is what the true asks for.
                if (m == nullptr || m->IsInputBlocked(true) || m->director == nullptr) return;
                // The pause scene is only asked to toggle; it acts on the request itself.
                if (pause::PauseMenuScene* p = pause::find_pause_scene(*m->director)) p->toggle_requested = true;
            })) {
            menu->hover_scale = kHudButtonHoverScale;
            // Its clip runs on: the button plays each state's frames rather than stopping on them.
            menu->animate = 1;
            if (swf::MovieClip* clip = menu->live_movieclip()) clip->setPlaying(true);
        }
    }
    if (director::QuilDirector* d = campaign(); d != nullptr && d->inventory != nullptr) {
        // The counters start at what the party owns, so the map opens without a gain to show. From
        // then on update_hud shows the smaller of these and the real amounts.
        shown_coins = d->inventory->coins;
        shown_food = d->inventory->food;
        shown_boxes = d->inventory->furniture_boxes;
        // A map that opens with no cats left begins its countdown to the defeat at one second;
        // update() uses two seconds when it starts the countdown itself.
        if (d->party.empty()) defeat_timer = 1.0;
    }
    update_hud();
    update_party_pages();
    SetNavHandler();
    // Needs the chain made above, and replaces the facing taken from "cat_flip" when the open
    // nodes lie clearly to one side.
    FaceMarker();
    register_commands();
    setup_quest_hints();
    return true;
}

// Called from build() unless the map was asked to stay silent. The music needs only the chapter,
// while the reverb, the ambience and the progress record belong to the campaign and are left out
// without one.
void MapScreen::start_map_audio() {
    if (chapter == nullptr) return;
    if (auto* music = FindOrCreateSharedComponent<music::QuilsicController>()) {
        music->SetMusicLayer(kMapMusicLayer, music::kRunMusicFade);
        music->PlayMusic(chapter->music, music::kRunMusicFade, false);
    }
    director::QuilDirector* d = campaign();
    if (d == nullptr) return;
    d->SetReverb("map");
    d->base_ambience = chapter->ambience;
    d->UpdateAmbience();
    // The "map" preset of the new chapter's tileset.
    d->reverb_presets = content::tileset_content().tilesets.child(chapter->tileset).child("reverb");
    // The same name is set a second time because the presets it stands for have just been
    // exchanged for those of this chapter's tileset.
    d->SetReverb(d->reverb_name);
    // The party has reached the chapter it sets out into, whatever it meets there.
    d->RecordPartyProgress();
}

// Node art.

MapScreen::NodeArt* MapScreen::art_of(const MapNode* node) {
    // A plain search through one entry per node. The pointer leads into art_ itself, so it must
    // not be kept across make_node_art or end(), which empty that list.
    for (NodeArt& a : art_)
        if (a.node == node) return &a;
    return nullptr;
}

const MapScreen::NodeArt* MapScreen::art_of(const MapNode* node) const {
    for (const NodeArt& a : art_)
        if (a.node == node) return &a;
    return nullptr;
}

Vec2D MapScreen::node_position(const MapNode* node) const { return node != nullptr ? node->position : Vec2D{}; }

swf::DisplayObject* MapScreen::node_clip(const MapNode* node) const {
    const NodeArt* a = art_of(node);
    return a != nullptr ? a->clip : nullptr;
}

Button* MapScreen::node_button(const MapNode* node) const {
    const NodeArt* a = art_of(node);
    return a != nullptr ? a->button : nullptr;
}

// Pairs each node of the chapter with a clip and a button. The clips found or made here mostly
// mark a place: refresh_node_art at the end swaps them for the art that fits each node's state.
void MapScreen::make_node_art() {
    if (chapter == nullptr) return;
    auto* root = graphics != nullptr ? graphics->get_container() : nullptr;
    art_.clear();
    for (MapNode* node : chapter->nodes) {
        NodeArt a;
        a.node = node;
        // Several nodes may share a name, and name_index tells which clip of that name is meant. A
        // node named like another with index 1 takes the second such clip in the art.
        a.clip = nth_named(root, node->name, node->name_index);
        if (a.clip == nullptr && root != nullptr) {
            // A node of the generation has no clip in the art: it gets one where it stands.
            if (Shell* shell = shell_of(*this))
                if (swf::DisplayObject* made = shell->instantiate("MapNode_Any")) {
                    // The clip's matrix is given the node's position before it is added, and later
                    // replacements take that placement over, so the position is written this once.
                    made->matrix.tx = float(node->position.x);
                    made->matrix.ty = float(node->position.y);
                    root->addChild(made, true);
                    a.clip = made;
                }
        }
        if (scene != nullptr && graphics != nullptr)
            if (Entity* e = scene->create_entity()) {
                a.button = scene->AddComponent<Button>(e);
                if (a.button != nullptr) {
                    const PooledHandle<MapScreen> self(this);
                    // The node pointer is captured along with the handle on the screen; the handle
                    // is checked first, so a click after the screen has gone does not touch the
                    // node.
                    a.button->init_with_clip(a.clip, [self, node] {
                        if (MapScreen* m = self.get()) m->click_node(node);
                    }, u"", graphics);
                    a.button->style = "Map_Node";
                    // The click area is a fixed square of 60 by 60, from -30 to 30 each way, so it
                    // stays the same size whichever art refresh_node_art puts under the button.
                    a.button->bounds[0] = a.button->bounds[2] = -30.0f;
                    a.button->bounds[1] = a.button->bounds[3] = 30.0f;
                }
            }
        art_.push_back(a);
    }
    refresh_node_art();
}

// Swaps the node's clip for a new instance of the symbol, at the same place in the same parent. A
// node without a clip, or one whose clip is in no parent, is left as it is.
void MapScreen::replace_clip(NodeArt& a, const std::string& symbol) {
    Shell* shell = shell_of(*this);
    if (a.clip == nullptr || a.clip->parent == nullptr || shell == nullptr) return;
    swf::DisplayObject* made = shell->has_symbol(symbol) ? shell->instantiate(symbol) : nullptr;
    if (made == nullptr) {
        // The node shows nothing rather than the art of what it was before; each refresh makes
        // the clip anew, so the fault is told once.
        if (missing_art_.insert(symbol).second)
            Logger::log(chapter->source.file + ": map node \"" + a.node->name + "\": no art named \"" + symbol +
                            "\" in the loaded files; the node is drawn empty", kChannel);
        // An empty clip still takes the place, so the node keeps something for its button and for
        // the next refresh to replace.
        made = new swf::MovieClip(nullptr);
    }
    // The clip's scripts show parts of it by the map's flags; bound before its first frame runs.
    if (auto* clip = dynamic_cast<swf::DisplayObjectContainer*>(made)) {
        const PooledHandle<MapScreen> self(this);
        clip->ensureBindings().bind_function("SetVisibleIfMapFlagSet", [self](swf::DisplayObject* part, std::string flag) {
            MapScreen* m = self.get();
            if (part == nullptr || m == nullptr || m->chapter == nullptr) return;
            if (m->chapter->HasMapFlag(flag))
                part->display_flags |= swf::kVisible;
            else
                part->display_flags &= uint8_t(~swf::kVisible);
        });
    }
    // The new clip takes over the old one's placement, which is why no position is set here. The
    // button still refers to the old clip after this; refresh_node_art, the caller, hands it the
    // new one.
    a.clip->parent->replaceChild(a.clip, made);
    a.clip = made;
}

// Draws the nodes as the rules now have them. It must run after whatever changes the rules' state,
// as OnReturnToMap and the map flag commands do, since nothing here watches for such changes.
void MapScreen::refresh_node_art() {
    if (chapter == nullptr) return;
    director::QuilDirector* d = campaign();
    const bool hard = d != nullptr && d->HasGlobalTag("upgrade_basic_combats_to_hard");
    // Brought up to date first, because the party's path search passes through revealed nodes and
    // the choices below should rest on the same state.
    chapter->refresh_revealed();
    for (NodeArt& a : art_) {
        MapNode* node = a.node;
        // The order of the tests matters: a locked or hidden node gets the locked art even if it
        // has art of its own, then comes its own art unless that reads "auto", and last the art of
        // its type. A locked shop with its own art is thus drawn as "MapNode_Locked".
        const std::string symbol = node->locked || node->hidden ? std::string("MapNode_Locked")
                                   : node->override_art != "auto" ? node->override_art
                                                                  : std::string(type_art(node->type, hard));
        replace_clip(a, symbol);
        if (a.clip != nullptr) {
            if (node->hidden)
                a.clip->display_flags &= uint8_t(~swf::kVisible);
            else
                a.clip->display_flags |= swf::kVisible;
            if (auto* mc = dynamic_cast<swf::MovieClip*>(a.clip)) mc->gotoAndStop(0);
        }
        if (Button* b = a.button) {
            // The clip was exchanged by replace_clip, so the button is pointed at the new one
            // before its state is set.
            b->clip = swf::DisplayObjectHandle(a.clip);
            b->state = kButtonDisabled;
            // With no shown state the button counts as not yet drawn, so it puts its state on the
            // new clip even where that state is the same as before.
            b->shown_state = kButtonNoState;
            if (node->cleared) {
                // A cleared node is left disabled, so it takes no click but the party may still
                // walk across it. Its disabled label is therefore the ordinary "cleared_up"
                // picture.
                b->state_labels[kButtonUp] = "cleared_up";
                b->state_labels[kButtonOver] = "cleared_over";
                b->state_labels[kButtonDown] = "cleared_down";
                b->state_labels[kButtonDisabled] = "cleared_up";
            }
            // Each node starts out disabled above and is opened here only if the rules let the
            // party enter it now.
            if (!node->cleared && chapter->is_enterable(node)) b->state = kButtonEnable;
            // Tweens still running belong to the state the button had with its former clip.
            b->tweens.clear();
        }
    }
    // The rules lay the dots out again whenever a node is shown or hidden; the art follows.
    if (chapter->path_dots_layouts != dots_drawn_) build_path_dots();
}

void MapScreen::build_path_dots() {
    auto* root = graphics != nullptr ? graphics->get_container() : nullptr;
    auto* dots = root != nullptr ? dynamic_cast<swf::DisplayObjectContainer*>(root->findChild("dots")) : nullptr;
    Shell* shell = shell_of(*this);
    // Noted before the early return, so art without a "dots" clip is not searched again at each
    // refresh for the same layout.
    dots_drawn_ = chapter->path_dots_layouts;
    if (dots == nullptr || shell == nullptr || !shell->has_symbol("MapPathDot")) return;
    // The children are cleared first, so a new layout replaces the dots of the last one instead of
    // adding to them.
    dots->removeAllChildren();
    for (const Vec2D& p : chapter->path_dots)
        if (swf::DisplayObject* dot = shell->instantiate("MapPathDot")) {
            dot->matrix.tx = float(p.x);
            dot->matrix.ty = float(p.y);
            dots->addChild(dot, true);
        }
}

// Walking and entering.

void MapScreen::click_node(MapNode* node) {
    // A click only names the goal. MapMarker::update picks the hops on its next steps, and the
    // node is entered through arrive() when the marker gets there, so a later click can still
    // change the goal on the way.
    if (marker == nullptr || chapter == nullptr || node == nullptr) return;
    if (node->type == MapNodeType::home && marker->destination != node) {
        // Going home asks first only while some other node still takes a click; with nothing else
        // open the party sets out without a question.
        bool others = false;
        for (const NodeArt& a : art_)
            // A hovered or pad-selected button has left the enable state and still takes a click.
            if (a.node != node && a.button != nullptr && a.button->interactive())
                others = true;
        if (others && director != nullptr) {
            const PooledHandle<MapScreen> self(this);
            menus::ShowYesNoPrompt(*director, "POPUP_TRY_RETURN_HOME_EARLY", [self, node] {
                MapScreen* m = self.get();
                if (m == nullptr || m->marker == nullptr) return;
                m->marker->destination = node;
                // EnterNode reads this at the home node to play "return_early" instead of
                // "return". It is set only on a yes, so closing the prompt otherwise leaves both
                // the goal and this mark as they were.
                m->chapter->return_early = true;
            }, nullptr);
            return;
        }
    }
    marker->destination = node;
    // Picking another node after a yes to the prompt takes the early return back.
    chapter->return_early = false;
}

// The marker's on_arrive: true ends the walk at this node, false lets it go on toward its
// destination.
bool MapScreen::arrive(MapNode* node) {
    // The nemesis is checked before the node, so a party that meets it on an open node fights it
    // first and the node's own content is not drawn yet.
    if (TryBeginNemesisFight()) return true;
    // Cleared nodes are walked through, which is how a path of several links reaches a node
    // further on.
    if (node == nullptr || node->cleared) return false;
    EnterNode(node);
    return true;
}

bool MapScreen::skip_allowed() const { return director != nullptr && debug::developer_keys_allowed(*this); }

// Works in three stages: draw the content from the rules, play a transition, and start the
// encounter from the transition's callback. entering_node keeps the input blocked in between,
// until OnReturnToMap clears it or the transition is refused. Nodes without an encounter go to
// OnReturnToMap at once.
void MapScreen::EnterNode(MapNode* node) {
    director::QuilDirector* d = campaign();
    if (node == nullptr || d == nullptr || chapter == nullptr) return;
    // Holding left Shift where developer keys are allowed books the node as done before any
    // content is drawn for it.
    if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
        controls != nullptr && controls->get_raw_control(kScancodeLeftShift).is_down() && skip_allowed()) {
        Logger::log("map node \"" + node->name + "\" skipped (left Shift)", kChannel);
        OnReturnToMap();
        return;
    }
    // What the node starts, drawn from the node's stored generator: its level, boss, event or
    // shop, the ambush counters it spends and the scheduled contents it takes.
    content::ContentErrors errors;
    const director::NodeContent content = director::choose_node_content(*d, *chapter, *node, errors);
    for (const std::string& message : errors.messages()) Logger::log(message, kChannel);
    if (!content.problem.empty()) {
        // Nothing to start: the node is booked as done rather than opening an empty battle.
        OnReturnToMap();
        return;
    }
    // A node's own tileset holds for its encounter only; OnReturnToMap puts the chapter's back.
    if (!node->tileset.empty() && d->director != nullptr) content::set_current_tileset(d->director->context, node->tileset);

    const PooledHandle<director::QuilDirector> campaign_handle(d);
    director::DirectorView& view = *d->view();
    // Copied out because the callbacks run after the transition, when this call has long returned.
    // The content is captured by value in them for the same reason.
    const std::string level = node->level;
    // The campaign records the type of the chosen content, while the switch below goes by the type
    // of the node itself.
    const int32_t kind = int32_t(content.type);
    auto transition = [&](const char* clip, double delay, int32_t default_layer, std::function<void(director::QuilDirector&)> then,
                          std::string boss_intro = "") {
        // A node's own layer wins when it is zero or more. A boss node with -1 gets the default 3,
        // one with 1 gets 1.
        const int32_t layer = node->music_layer >= 0 ? node->music_layer : default_layer;
        const PooledHandle<MapScreen> self(this);
        // The map waits for the node only while its transition runs: a refused one would never
        // come back to let the party walk on.
        entering_node = true;
        if (!view.begin_transition(*d, director::TransitionRequest{clip, delay, "", std::nullopt, std::move(boss_intro), content.cutscene_fallback},
                                   [campaign_handle, self, kind, layer, then = std::move(then)] {
                                       director::QuilDirector* q = campaign_handle.get();
                                       if (q == nullptr) return;
                                       // Set before the encounter starts, so what the encounter
                                       // does already sees the right kind of node.
                                       q->node_kind = kind;
                                       then(*q);
                                       // The encounter put its own layer on; the node's (a
                                       // boss's layer, say) is the one heard.
                                       if (MapScreen* m = self.get()) m->set_music_layer(layer);
                                   }))
            entering_node = false;
        // Set at once as well, so the music changes while the transition is still playing; the
        // callback sets it again after the encounter has begun.
        set_music_layer(layer);
    };
    switch (node->type) {
        case MapNodeType::battle:
        case MapNodeType::hard:
            transition(node->type == MapNodeType::hard ? "EnterHardBattleTransition" : "BattleInTransition", 0.25, 0,
                       [content](director::QuilDirector& q) {
                           q.EnterBattle(content.level, content.enemy_ambush, content.party_ambush);
                       });
            break;
        case MapNodeType::miniboss:
        case MapNodeType::boss: {
            // Both kinds start a battle the same way; a boss differs in its transition and in
            // taking music layer 3 instead of 0.
            const bool boss = node->type == MapNodeType::boss;
            // The boss faces the party on the transition; a boss without a name of its own is
            // introduced as its node.
            transition(boss ? "BossIntro" : "MinibossIntro", 0.35, boss ? 3 : 0, [content](director::QuilDirector& q) {
                q.EnterBattle(content.level, content.enemy_ambush, content.party_ambush);
            }, content.boss_cutscene.empty() ? node->name : content.boss_cutscene);
            break;
        }
        case MapNodeType::event:
        case MapNodeType::optional_event:
            transition("EventInTransition", 0.25, 2, [content](director::QuilDirector& q) {
                // Counted before EnterEvent, so the event starts with its number of extra events
                // in place. The special events below do not set it.
                q.event_extra_count = q.CountGlobalTag("trigger_extra_event");
                q.EnterEvent(content.event);
            });
            break;
        case MapNodeType::special_event:
            transition("EventInTransition", 0.25, 2, [content](director::QuilDirector& q) { q.EnterEvent(content.event); });
            break;
        case MapNodeType::treasure:
            transition("ItemInTransition", 0.25, 2, [content](director::QuilDirector& q) { q.EnterShop(content.shop); });
            break;
        case MapNodeType::shop:
            transition("ShopInTransition", 0.25, 2, [content](director::QuilDirector& q) { q.EnterShop(content.shop); });
            break;
        case MapNodeType::exit:
            // An exit has no music layer of its own to set, so it goes past the helper above and
            // repeats the rule that a refused transition lifts the block.
            entering_node = true;
            if (!view.begin_transition(*d, director::TransitionRequest{"FadeToBlack", 0.35, "", std::nullopt, ""},
                                       [campaign_handle, level] {
                                           director::QuilDirector* q = campaign_handle.get();
                                           if (q == nullptr) return;
                                           q->node_kind = int32_t(MapNodeType::exit);
                                           // The chapter is booked while it is still the current
                                           // one: LoadNextMap goes on to the next, which for an
                                           // exit node is the map named by its level.
                                           q->CompleteChapterProgress();
                                           q->LoadNextMap(level);
                                       }))
                entering_node = false;
            break;
        case MapNodeType::home:
            // Home is played by the director's named transition rather than by a request of this
            // screen, with the same block around it.
            entering_node = true;
            if (!d->PlayTransition(chapter->return_early ? "return_early" : "return", [campaign_handle] {
                    director::QuilDirector* q = campaign_handle.get();
                    if (q == nullptr) return;
                    q->node_kind = int32_t(MapNodeType::home);
                    // Booked before the return plays: the chapter's side-quest items are marked
                    // complete while the cats still wear them.
                    q->CompleteChapterProgress();
                    q->ReturnToHouseSuccess();
                }, 0.35))
                entering_node = false;
            break;
        case MapNodeType::foodbox:
            // The content carries the new total, not the amount gained, so it is assigned rather
            // than added. With no transition to wait for, the node is finished in the same call.
            if (d->inventory != nullptr) d->inventory->food = content.food;
            OnReturnToMap();
            break;
        case MapNodeType::furniturebox:
            if (d->inventory != nullptr) d->inventory->add_item("FurnitureBox", items::Inventory::kBackpack);
            OnReturnToMap();
            break;
        // The remaining types start nothing and do not finish the node either.
        default: break;
    }
    const bool boss = node->type == MapNodeType::boss;
    // A boss comes in here even without music of its own: the chapter's music is then asked for
    // again, with the long fade. Other nodes change the music only when they name some.
    if (!node->override_music.empty() || boss)
        if (auto* music = FindOrCreateSharedComponent<music::QuilsicController>()) {
            const std::string& name = node->override_music.empty() ? chapter->music : node->override_music;
            music->PlayMusic(name, boss ? kNodeMusicFade : music::kRunMusicFade, boss);
        }
}

void MapScreen::set_music_layer(int32_t layer) {
    // Looks for a controller without making one, unlike the calls that start a piece of music:
    // where none exists there is no layer to change.
    if (auto* music = FindSceneComponent<music::QuilsicController>()) music->SetMusicLayer(layer, music::kRunMusicFade);
}

MapNode* MapScreen::current_node() const {
    if (chapter == nullptr) return nullptr;
    // Before the marker has been made, the node held by the rules stands in.
    return marker != nullptr ? marker->node : chapter->marker;
}

// The one way back from a node, whether an encounter ended, a box was taken or a developer key
// skipped it. It books the node, lets the rules open what follows, and then brings the art, pad
// navigation, facing and hints in line with them, in that order.
void MapScreen::OnReturnToMap() {
    // Cleared ahead of the chapter check, so the block is lifted even when there is no chapter to
    // update.
    entering_node = false;
    if (chapter == nullptr) return;
    MapNode* node = current_node();
    // Tested before anything is cleared: the party stands on the node where it met the nemesis,
    // and that node must not count as done on account of this fight.
    if (nemesis != nullptr && nemesis_rules.meets(node)) {
        // The nemesis fight is over: the node the party met it on keeps what it had.
        remove_nemesis();
    } else if (node != nullptr) {
        node->mark_cleared();
        // Counted only now the node is done: the special events an event node may meet are
        // weighed by the chapter's events before it, not by the one being entered.
        if (director::QuilDirector* run = campaign(); run != nullptr && run->troll_engine != nullptr)
            run->troll_engine->RecordNodeFinished(int32_t(node->type));
        // The nemesis is given its turn for the types from battle to event in the order of the
        // enum, so moving a type into or out of that range changes which nodes wake it.
        if (int32_t(node->type) >= int32_t(MapNodeType::battle) && int32_t(node->type) <= int32_t(MapNodeType::event))
            TickNemesis();
        // However the boss node was got past, its chapter's boss counts as beaten.
        if (node->type == MapNodeType::boss)
            if (director::QuilDirector* run = campaign()) run->BeatChapterBoss();
    }
    director::QuilDirector* d = campaign();
    if (node != nullptr && !node->unlockcheck_on_complete.empty() && d != nullptr && d->progression != nullptr) {
        // The path counts as hard once the chapter's visits include at least one hard node.
        const bool hard_path =
            d->troll_engine != nullptr && d->troll_engine->chapter_node_visits[size_t(MapNodeType::hard)] > 0;
        d->progression->RunUnlockEntryForPath(node->unlockcheck_on_complete, hard_path);
    }
    if (node != nullptr && !node->override_music.empty())
        if (auto* music = FindOrCreateSharedComponent<music::QuilsicController>())
            music->PlayMusic(chapter->music, music::kRunMusicFade, false);
    // The rules settle which nodes are open before refresh_node_art draws them and FaceMarker
    // looks for them.
    chapter->refresh_nodes(thread_random, thread_visual_random);
    refresh_node_art();
    if (d != nullptr && d->director != nullptr) content::set_current_tileset(d->director->context, chapter->tileset);
    // What the node gave may be a quest item for a place on this map. The director settles the
    // party only after this return (a cat that fell leaves with what it wore), so the next update
    // looks again.
    setup_quest_hints();
    // update() answers this flag with one more setup_quest_hints and clears it; the node art does
    // not depend on it.
    refresh_art = true;
    SetNavHandler();
    FaceMarker();
    // Input stays blocked from here until update() has taken the new items, so the party cannot
    // walk off before its gains are shown.
    pending_new_items = true;
}

// The nemesis.

void MapScreen::TickNemesis() {
    if (chapter == nullptr || marker == nullptr) return;
    ContentErrors errors;
    const NemesisRules::Tick tick = nemesis_rules.tick(*chapter, marker->node, thread_random, errors);
    for (const std::string& m : errors.messages()) Logger::log(m, kChannel);
    if (tick.spawned != nullptr) {
        spawn_nemesis(tick.spawned);
        return;
    }
    if (nemesis != nullptr && tick.next != nullptr) {
        // The hop is set directly, without a destination, so the nemesis goes one link at a time
        // and the rules choose the next on arrival. The party is frozen meanwhile and released by
        // nemesis_arrived.
        nemesis->next_node = tick.next;
        marker->frozen = true;
    }
}

void MapScreen::spawn_nemesis(MapNode* at) {
    // The rules learn the place even when no entity can be made below, and save_state takes the
    // saved position from here rather than from the marker.
    nemesis_rules.node = at;
    if (scene == nullptr || scene->shutting_down) return;
    Entity* e = scene->create_entity();
    if (e == nullptr) return;
    nemesis = scene->AddComponent<MapMarker>(e, std::string("MapNemesisIcon"), at);
    if (nemesis == nullptr) return;
    // Half the party's speed of 2.0, so each link takes the nemesis twice as long.
    nemesis->speed = 1.0;
    const PooledHandle<MapScreen> self(this);
    nemesis->on_arrive = [self](MapNode* reached) {
        MapScreen* m = self.get();
        return m != nullptr && m->nemesis_arrived(reached);
    };
}

// Runs as the nemesis's on_arrive, once for each link of its walk. The rules say whether it has
// met the party, goes on, or stops here.
bool MapScreen::nemesis_arrived(MapNode* reached) {
    if (marker == nullptr) return true;
    // The party is freed first and frozen again only if the walk continues, so each way out with
    // the walk over leaves it free.
    marker->frozen = false;
    bool meets = false;
    MapNode* next = nemesis_rules.arrive(reached, marker->node, meets);
    if (meets) return TryBeginNemesisFight();
    if (next != nullptr) {
        // MapMarker::arrived has cleared next_node before this handler and leaves what is set
        // here, because the nemesis has no destination of its own to plan for.
        nemesis->next_node = next;
        marker->frozen = true;
    }
    return false;
}

// The rules are told first, so that meets() and a later save no longer go by this encounter. The
// pointer is cleared last, and the check on destroyed keeps an entity already on its way out from
// being destroyed twice.
void MapScreen::remove_nemesis() {
    nemesis_rules.fought();
    if (nemesis != nullptr && nemesis->entity != nullptr && !nemesis->destroyed) nemesis->destroy_entity();
    nemesis = nullptr;
}

// True means the party has met the nemesis and its walk ends here, even if no fight could be
// started this time. False lets arrive() go on to the node itself.
bool MapScreen::TryBeginNemesisFight() {
    if (nemesis == nullptr || marker == nullptr || !nemesis_rules.meets(marker->node)) return false;
    director::QuilDirector* d = campaign();
    if (d == nullptr || chapter == nullptr) return true;
    director::DirectorView& view = *d->view();
    // With a transition already running no second one is begun and no level is drawn, but the
    // meeting still stands.
    if (!view.transition_busy(*d)) {
        ContentErrors errors;
        const std::string level =
            select_level(*chapter, director::selection_services(*d), "nemesis", nullptr, false, thread_random, errors);
        for (const std::string& m : errors.messages()) Logger::log(m, kChannel);
        if (level.empty()) {
            // A chapter that names no level for it: the party is spared rather than sent into an
            // empty battle.
            Logger::log(chapter->source.file + ": \"levels\".\"nemesis\" gives no level; the nemesis leaves the map",
                        kChannel);
            remove_nemesis();
            return false;
        }
        entering_node = true;
        const PooledHandle<director::QuilDirector> campaign_handle(d);
        const PooledHandle<MapScreen> self(this);
        // The director cues the fights' layer as the battle opens; the nemesis is fought to the
        // boss's. A refused transition never comes back to let the party walk on.
        if (!view.begin_transition(*d, director::TransitionRequest{"CircleTransition", 0.35, "", std::nullopt, ""},
                                   [campaign_handle, self, level] {
                                       director::QuilDirector* q = campaign_handle.get();
                                       if (q == nullptr) return;
                                       // The two flags are those EnterNode fills with the enemy's
                                       // and the party's ambush, so this fight opens with the
                                       // enemy ambushing and not the party.
                                       q->EnterBattle(level, true, false);
                                       if (MapScreen* m = self.get()) m->set_music_layer(3);
                                   }))
            entering_node = false;
    }
    set_music_layer(3);
    return true;
}

// Hands the pad's direction presses to FindNavTarget. It is called again after each return to the
// map and needs a virtual mouse to register with.
void MapScreen::SetNavHandler() {
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    if (controls == nullptr || controls->virtual_mouse == nullptr) return;
    const PooledHandle<MapScreen> self(this);
    controls->virtual_mouse->SetNavigationOverride(this, [self](int32_t direction, Button* from) -> Button* {
        MapScreen* m = self.get();
        return m != nullptr ? m->FindNavTarget(direction, from) : nullptr;
    });
}

// Picks the node button the pad moves to. Nodes are ranked by how close they lie to the pressed
// direction, and among equals by the shortest distance along it. Null means nothing lies that way.
Button* MapScreen::FindNavTarget(int32_t direction, Button* current) {
    std::vector<NodeArt*> candidates;
    bool current_is_candidate = false;
    for (NodeArt& a : art_) {
        Button* b = a.button;
        // A prompt over the map blocks its buttons without pausing the map: the pad must not
        // move onto a node behind it.
        if (b == nullptr || !b->is_live() || b->state == kButtonDisabled || a.node->hidden || !b->scene_open() ||
            !b->manager_allows())
            continue;
        if (b == current) {
            // The current button is not a target for itself, but having found it here makes it the
            // point to search from.
            current_is_candidate = true;
            continue;
        }
        candidates.push_back(&a);
    }
    // If the pad stands on something other than a usable node, the search starts from the marker's
    // node, and failing that from the marker's own position.
    Button* start = current_is_candidate ? current : marker != nullptr ? node_button(marker->node) : nullptr;
    Vec2D origin;
    if (start != nullptr)
        origin = start->center_position();
    else if (marker != nullptr && marker->transform != nullptr)
        origin = {marker->transform->position.x, marker->transform->position.y};
    static constexpr Vec2D kDirections[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // Directions 0 to 3 are +x, +y, -x and -y. Any other gives a zero vector, for which the angle
    // is not a number, and the first candidate is then taken.
    const Vec2D dir = direction >= 0 && direction < 4 ? kDirections[direction] : Vec2D{};
    Button* chosen = nullptr;
    int best_tier = 0;
    double best_p = std::numeric_limits<double>::infinity();
    for (NodeArt* a : candidates) {
        const Vec2D v = a->node->position - origin;
        const double p = dir.x * v.x + dir.y * v.y;
        const double angle = std::acos(p / std::sqrt((v.x * v.x + v.y * v.y) * (dir.x * dir.x + dir.y * dir.y))) * 180.0 / M_PI;
        // Within 20 degrees ranks above within 45, and that above the rest. Pressing +x, a node at
        // (100, 20) lies about 11 degrees off and beats a nearer one at (50, 40), which is about
        // 39 degrees off.
        const int tier = std::isnan(angle) || angle <= 20.0 ? 2 : angle <= 45.0 ? 1 : 0;
        // In the lowest rank a node must have p above zero, which rules out those behind the
        // start, while one 60 degrees off is still reached when nothing better exists.
        if (tier > best_tier || (tier == best_tier && p > 0.0 && p < best_p)) {
            chosen = a->button;
            best_tier = tier;
            best_p = p;
        }
    }
    return chosen;
}

bool MapScreen::IsInputBlocked(bool zooms) const {
    director::QuilDirector* d = campaign();
    // The zooms argument adds the wait for flying icons: walking and the menu ask with true, the
    // backpack with false. A missing chapter counts as blocked, so a refused map takes no input.
    return chapter == nullptr || entering_node || tutorial_blocks_input(*this) || (d != nullptr && d->party.empty()) ||
           (zooms && icons_flying()) || pending_new_items;
}

// The counterpart of load_state, written with the same SerializeMapState. The chapter fills in its
// own part and the nemesis is added here, since its rules belong to the screen. Without a chapter
// nothing is written and the result is false.
bool MapScreen::save_state(ByteStream& out) const {
    if (chapter == nullptr) return false;
    MapState state = chapter->save_state();
    state.nemesis_timer = nemesis_rules.timer;
    state.nemesis_count = nemesis_rules.count;
    state.nemesis_advance = nemesis_rules.advance;
    // Without a nemesis the name stays empty, which load_state reads as none on the map.
    if (const MapNode* at = nemesis_rules.node) {
        state.nemesis_node = at->name;
        state.nemesis_index = at->name_index;
    }
    SerializeMapState(state, out);
    return true;
}

// Turns the chain of cats toward the average of the uncleared nodes the party can reach. Offsets
// (100, 0) and (-40, 80) average to (30, 40), so dx is 0.6 and the cats face right.
void MapScreen::FaceMarker() {
    if (chapter == nullptr || marker == nullptr || marker->node == nullptr) return;
    Vec2D sum;
    int n = 0;
    for (MapNode* node : chapter->nodes)
        if (!node->cleared && marker->CanReachNode(node)) {
            sum = sum + (node->position - marker->node->position);
            ++n;
        }
    // With nothing left to reach, or with offsets that cancel out below, the facing stays as it
    // was and no division by zero takes place.
    if (n == 0) return;
    const Vec2D mean = sum * (1.0 / n);
    const double length = std::sqrt(mean.x * mean.x + mean.y * mean.y);
    if (length == 0.0) return;
    auto* chain = marker->GetComponent<CatPartyChain>();
    if (chain == nullptr) return;
    const double dx = mean.x / length;
    // Between -0.25 and 0.25 the nodes lie mostly above or below, and the cats keep their facing.
    if (dx > 0.25) chain->facing = 1;
    if (dx < -0.25) chain->facing = -1;
}

// Each frame.

void MapScreen::update() {
    director::QuilDirector* d = campaign();
    // Nothing further down runs on a refused map, whose chapter may be null.
    if (!refusal.empty()) {
        // Shown once, from the map's first frame: the party goes home when the player has read it.
        if (refusal_shown_ || director == nullptr) return;
        refusal_shown_ = true;
        const PooledHandle<director::QuilDirector> self(d);
        menus::show_notice(*director, utf8_to_wide(refusal), [self] {
            // Runs when the notice is closed; until then the refused map simply waits.
            if (director::QuilDirector* q = self.get()) q->CompleteReturnHome(false);
        });
        return;
    }
    const double dt = scaled_dt();
    if (d != nullptr && d->party.empty()) {
        // Below zero means no countdown is running. It starts at two seconds, and when it has run
        // out the timer is negative again, so the next update starts a new one if the party is
        // still here.
        if (defeat_timer < 0.0) {
            defeat_timer = 2.0;
        } else {
            defeat_timer -= dt;
            if (defeat_timer < 0.0) {
                const PooledHandle<director::QuilDirector> self(d);
                // Asked again every two seconds: the director refuses it while another
                // transition runs.
                d->PlayTransition("defeat", [self] {
                    if (director::QuilDirector* q = self.get()) q->FinishAdventure();
                }, 0.0);
            }
        }
    }
    // What the last return brought is taken before this frame's keys: a return the developer's
    // Space makes here sets its gains off on the next frame, and an unlock already waiting is
    // shown before that return blocks the map.
    if (pending_new_items && d != nullptr && !d->party.empty()) {
        // Taken before the flag is cleared, and only with a party present; with an empty party the
        // flag stays and the map is blocked for that reason anyway.
        process_newinventory_items();
        pending_new_items = false;
    }
    // An unlock that may be seen at once is shown over the waiting map.
    if (d != nullptr && d->progression != nullptr && !IsInputBlocked(true))
        d->progression->ShowPendingUnlockPopup(true, owning_scene());
    // Limited to a marker at rest, because during a hop its node is still the one it is leaving
    // and that one would be booked as done.
    if (marker != nullptr && marker->next_node == nullptr && skip_allowed())
        if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
            controls != nullptr && controls->get_raw_control(kScancodeSpace).just_released())
            OnReturnToMap();
    // Frees the party whenever no nemesis is walking. If the nemesis was removed in the middle of
    // its walk, there is no arrival left to do it.
    if (marker != nullptr && (nemesis == nullptr || (nemesis->next_node == nullptr && nemesis->destination == nullptr)))
        marker->frozen = false;
    update_camera(dt);
    // While the map is blocked the counters keep what they last showed.
    if (!IsInputBlocked(true)) update_hud();
    update_party_pages();
    update_weathers();
    if (refresh_art) {
        setup_quest_hints();
        refresh_art = false;
    }
}

void MapScreen::setup_quest_hints() {
    director::QuilDirector* d = campaign();
    if (d == nullptr) return;
    SetupQuestItemDestinationHints(*d, graphics);
    SetupQuestItemDestinationHints(*d, graphics_overlay);
}

// Frames the marker together with the uncleared nodes it can reach, and closes in on the marker
// while a node is being entered. zoom_blend drives both, from 0 for the wide view to 1 for the
// close one.
void MapScreen::update_camera(double dt) {
    if (camera == nullptr || camera->transform == nullptr || marker == nullptr || chapter == nullptr) return;
    const Vec3D at = marker->transform != nullptr ? marker->transform->position : Vec3D{};
    double x0 = at.x, x1 = at.x, y0 = at.y, y1 = at.y;
    for (MapNode* node : chapter->nodes)
        if (!node->cleared && marker->CanReachNode(node)) {
            x0 = std::min(x0, node->position.x);
            x1 = std::max(x1, node->position.x);
            y0 = std::min(y0, node->position.y);
            y1 = std::max(y1, node->position.y);
        }
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Slides the aim from the middle of the box to the marker. With the marker at x 100 and the
    // furthest node at 500 the middle is 300, and at a blend of 0.5 the aim is 200.
    camera_target = {cx + (at.x - cx) * zoom_blend, cy + (at.y - cy) * zoom_blend, 0.0};
    // The blend goes from 0 to 1 in about 0.85 seconds on the way in and back in half a second.
    if (entering_node)
        zoom_blend += dt * 1.1764705882352942;
    else
        zoom_blend -= dt * 2.0;
    zoom_blend = std::clamp(zoom_blend, 0.0, 1.0);
    // The scale falls from 1 at blend 0 to 0.5 at blend 0.5 and 0.2 at blend 1, so at the end the
    // view is a fifth as wide.
    const double zoom = 1.0 / (1.0 + 4.0 * zoom_blend * zoom_blend);
    camera->transform->scale = {zoom, zoom};
    // On the way in the limits are taken for the final scale at once, so the camera can already
    // move toward a node near the edge. For art from 0 to 2000 the centre may then lie between 128
    // and 1872 instead of 640 and 1360.
    const double shrink = entering_node ? 0.2 : zoom;
    const MapArt::Bounds& b = chapter->camera_bounds;
    double ax0 = b.x_min + kHalfWidth * shrink, ax1 = b.x_max - kHalfWidth * shrink;
    double ay0 = b.y_min + kHalfHeight * shrink, ay1 = b.y_max - kHalfHeight * shrink;
    // Art smaller than the view leaves no valid range: for a width of 1000 the limits come out as
    // 640 and 360. Both are then fixed at half the view, which also keeps std::clamp from getting
    // a low bound above its high one.
    if (ax0 > ax1) ax0 = ax1 = kHalfWidth;
    if (ay0 > ay1) ay0 = ay1 = kHalfHeight;
    // Fully zoomed out the aim itself is kept inside the art; during a zoom it is left free and
    // only the camera's position is held by the limits below.
    if (zoom_blend == 0.0) {
        camera_target.x = std::clamp(camera_target.x, ax0, ax1);
        camera_target.y = std::clamp(camera_target.y, ay0, ay1);
    }
    // The pull toward the aim grows from 2 to 10 as the zoom closes in, so the camera is on the
    // node before the transition covers it.
    const double e = entering_node ? 2.0 + 8.0 * zoom_blend : 2.0;
    Vec3D& p = camera->transform->position;
    // Each step covers a share of the distance left: at rate 2 and 60 steps a second that is a
    // thirtieth, quick at first and then gentler.
    p = p + (camera_target - p) * (dt * e);
    p.x = std::clamp(p.x, ax0, ax1);
    p.y = std::clamp(p.y, ay0, ay1);
    p.z = 0.0;
}

void MapScreen::update_hud() {
    director::QuilDirector* d = campaign();
    if (hud_panel == nullptr || d == nullptr) return;
    // A loss shows at once, a gain only as its icons land.
    int32_t coins = shown_coins, food = shown_food, box_count = shown_boxes;
    if (d->inventory != nullptr) {
        // With 10 shown and 25 owned the counter stays at 10; with 4 owned it drops to 4 at once.
        // The shown_ fields themselves are not changed here.
        coins = std::min(coins, d->inventory->coins);
        food = std::min(food, d->inventory->food);
        box_count = std::min(box_count, d->inventory->furniture_boxes);
    }
    show_new_item_mark(hud_panel, d->HasNewAdventureItem());
    hud_panel->set_text("coins", std::to_string(coins));
    hud_panel->set_text("foods", std::to_string(food));
    hud_panel->set_text("boxes", std::to_string(box_count));
    // Goes by the number shown, so the furniture part of the HUD appears with the first box that
    // lands rather than with the first one owned.
    const bool boxes = box_count > 0;
    hud_panel->gotoAndStop("hudbg", boxes ? 1 : 0);
    hud_panel->set_button_visible("furniture", boxes);
    hud_panel->set_button_visible("furniture_text", boxes);
    hud_panel->set_button_visible("boxes", boxes);
}

void MapScreen::update_party_pages() {
    director::QuilDirector* d = campaign();
    if (hud_panel == nullptr || d == nullptr) return;
    if (d->party.empty()) {
        hud_panel->set_button_visible("catpages", false);
        return;
    }
    hud_panel->set_button_visible("catpages", true);
    // The frame has to be set before the pages are filled, since the label for the party's size
    // decides which cat pages the clip holds.
    hud_panel->gotoAndStopLabel("catpages", "teamsize_" + std::to_string(d->party.size()));
    for (size_t i = 0; i < d->party.size(); ++i) UpdatePartyPage(d->party[i], int32_t(i));
}

// Finds the material the map's chain made for this cat, so that its portrait follows the same
// palette. It is null until CatPartyChain has made the cat's icon; the pages are filled again on
// each update, so the portrait picks it up later.
Material* MapScreen::portrait_material(int64_t cat_id) {
    auto* chain = FindSceneComponent<CatPartyChain>();
    if (chain == nullptr) return nullptr;
    Material* found = nullptr;
    for (const CatPartyChain::Follower& f : chain->followers)
        if (f.cat_id == cat_id && f.renderer != nullptr && f.renderer->entity != nullptr)
            if (auto* own = f.renderer->entity->GetComponent<cats::OwnedMaterial>()) found = own->material;
    return found;
}

void MapScreen::UpdatePartyPage(int64_t cat_id, int32_t index) {
    director::QuilDirector* d = campaign();
    if (hud == nullptr || hud_panel == nullptr || d == nullptr) return;
    const cats::CatData* cat = d->cat_database != nullptr ? d->cat_database->GetCat(cat_id) : nullptr;
    const std::string page = "catpages.cat" + std::to_string(index);
    Material* portrait = portrait_material(cat_id);
    auto* page_clip = dynamic_cast<swf::DisplayObjectContainer*>(hud->find_child(page));
    if (cat == nullptr || page_clip == nullptr) return;
    hud_panel->gotoAndStopLabel(page + ".classicon", cat->class_name);
    hud_panel->set_wtext(page + ".name", cat->GetDisplayName());
    std::u16string level = strings_database().get_text("MAP_CAT_LEVEL");
    const std::u16string shown = utf8_to_wide(std::to_string(cat->level));
    // The number replaces the seven characters of "{level}" wherever the translation has put them;
    // a text without the mark is replaced by the bare number.
    if (const size_t at = level.find(u"{level}"); at != std::u16string::npos)
        level.replace(at, 7, shown);
    else
        level = shown;
    hud_panel->set_wtext(page + ".level", level);
    // A cat without health to speak of reads as one point, full or spent.
    const double max_health = cat->GetMaxHealth() < 2 ? 1.0 : double(cat->GetMaxHealth());
    const int32_t carried = cat->carried_state.health;
    // kFullHealth is a mark for a cat at its maximum, not an amount, so it is turned into one
    // before the division.
    const double health = carried == cats::kFullHealth ? max_health : double(carried);
    const double f = health / max_health;
    if (swf::DisplayObject* bar = page_clip->findChild("hpbar")) {
        const float sx = float(std::clamp(f, 0.0, 1.0));
        // The horizontal scale is written both to the matrix and to scale_x, so the two agree.
        bar->matrix.a = sx;
        bar->scale_x = sx;
    }
    // A null portrait takes the override away, and the head is drawn with its ordinary material.
    if (auto* head = dynamic_cast<swf::DisplayObjectContainer*>(page_clip->findChild("head"))) head->material_override = portrait;
    // The share and the bare number both count: 5 of 8 points is 62 percent but still "weak", and
    // a cat with a single point is "superweak" even when full.
    hud_panel->gotoAndStopLabel(page + ".head",
                                f < 0.1 || health <= 1 ? "superweak" : f < 0.5 || health <= 5 ? "weak" : "normal");
    // What waits for the cat's next fights, as its status row will show it there.
    std::vector<passives::StatusIconInfo> records;
    for (const cats::LingeringEntry& e : cat->carried_state.lingering_entries) {
        // An entry with no battles left does nothing in the next fight, so it gets no icon.
        if (e.battles_left < 1) continue;
        passives::StatusIconInfo info = passives::get_status_icon(e.passive.name, true);
        info.stacks = lingering_stacks(e.passive);
        records.push_back(info);
    }
    const std::vector<characters::StatusIconEntry> icons = characters::StatusBar::collect_icons(records);
    Shell* shell = shell_of(*this);
    // The page has at most four places; icons past the fourth are not shown, and places without an
    // icon are hidden.
    for (int32_t s = 0; s < 4; ++s) {
        auto* slot = dynamic_cast<swf::DisplayObjectContainer*>(page_clip->findChild("status" + std::to_string(s)));
        if (slot == nullptr) continue;
        // The art's placeholder gives way to a status icon the first time the page is filled.
        if (swf::DisplayObject* placeholder = slot->getChildByName("icon"); placeholder != nullptr && shell != nullptr)
            if (swf::DisplayObject* made = shell->has_symbol("StatusIcon") ? shell->instantiate("StatusIcon") : nullptr) {
                // The replacement takes the placeholder's placement, its name among it.
                slot->replaceChild(placeholder, made);
                // Set after the exchange, which had passed on the name "icon". Under its new name
                // the clip is found below, and the next update no longer takes it for a
                // placeholder to replace.
                made->name = "real_icon";
            }
        if (size_t(s) >= icons.size()) {
            slot->display_flags &= uint8_t(~swf::kVisible);
            continue;
        }
        auto* icon = dynamic_cast<swf::MovieClip*>(slot->getChildByName("real_icon"));
        if (icon == nullptr) continue;
        const characters::StatusIconEntry& e = icons[size_t(s)];
        // The art's frames count from 1; the clip shows its last for one past its end.
        icon->gotoAndStop(e.frame - 1);
        if (swf::DisplayObject* stacks = icon->findChild("stacks"))
            set_display_text(stacks,
                             e.number_shown ? utf8_to_wide(std::to_string(e.number)) + (e.percent ? u"%" : u"") : u"",
                             true, false);
        slot->display_flags |= swf::kVisible;
    }
}

void MapScreen::update_weathers() {
    director::QuilDirector* d = campaign();
    if (hud == nullptr || d == nullptr) return;
    auto* container = dynamic_cast<swf::MovieClip*>(hud->find_child("weather_container"));
    if (container == nullptr) return;
    // The mouse is read through the camera that draws the HUD, so it can be compared with the
    // bounds of the HUD's own children.
    Camera* seen_by = hud->find_camera();
    battleui::ToolTip* tip = director != nullptr ? battleui::ToolTip::of(*director) : nullptr;
    const Vec2D mouse = seen_by != nullptr ? seen_by->mouse_position() : Vec2D{};
    const content::SpawnContent* own = d->content ? d->content->get<content::SpawnContent>() : nullptr;
    const RukObject& definitions = (own != nullptr ? *own : content::spawn_content()).weather;
    // Shows the tooltip for one weather slot while the mouse is over it. Without a tooltip, a
    // camera or the slot's clip it does nothing.
    const auto explain = [&](const std::string& slot, const std::string& key, const std::string& weather) {
        if (tip == nullptr || seen_by == nullptr || hud->find_child(slot) == nullptr) return;
        const AABB box = hud->get_world_bounds_of_child(slot);
        if (mouse.x < box.min_x || mouse.x > box.max_x || mouse.y < box.min_y || mouse.y > box.max_y) return;
        const RukObject& definition = definitions.child(weather);
        const auto text = [&](const char* field) {
            const std::string key_of = definition.child(field).get_string_or("");
            // A definition without this field gives an empty text, and the strings database is not
            // asked for an empty key.
            return key_of.empty() ? std::u16string() : strings_database().get_text(key_of);
        };
        battleui::TooltipRequest request;
        request.clip = "ObjectTooltip";
        request.texts["itemname"] = text("name");
        request.texts["desc"] = text("desc");
        tip->Show(key, std::move(request));
    };
    const std::vector<std::string>& active = d->weathers;
    if (active.empty()) {
        container->gotoAndStop(0);
        container->setPlaying(false);
        // Clear weather has a picture and an explanation of its own, both under the name "None".
        if (auto* slot = dynamic_cast<swf::MovieClip*>(hud->find_child("weather0"))) slot->gotoAndStopLabel("None");
        explain("weather0", "weather0None", "None");
        return;
    }
    // As many as the art has room for.
    const size_t n = std::min(active.size(), size_t(std::max(container->frameCount(), 1)));
    container->gotoAndStop(int32_t(n) - 1);
    container->setPlaying(false);
    for (size_t i = 0; i < n; ++i) {
        const std::string slot = "weather" + std::to_string(i);
        const std::string& weather = active[i];
        // A weather the art has no label for is drawn as "unknown", while its tooltip is still
        // looked up under its real name.
        if (auto* clip = dynamic_cast<swf::MovieClip*>(hud->find_child(slot)))
            clip->gotoAndStopLabel(clip->hasLabel(weather) ? weather : "unknown");
        // The key joins slot and weather, so a change of weather in the same slot asks for a
        // different tooltip.
        explain(slot, slot + weather, weather);
    }
}

void MapScreen::prerender() {
    // When the title is one of the art's own frames there is no text to fill in.
    if (!use_text_fallback || hud == nullptr) return;
    // The title's clip may hold the text more than once (its shadow, its outline).
    auto* title = dynamic_cast<swf::DisplayObjectContainer*>(hud->find_child("world_name"));
    if (title == nullptr) return;
    title->iterateChildren(
        [this](swf::DisplayObject* child) {
            if (std::strcmp(child->name, "box") == 0) set_display_text(child, area_title, true, false);
            return swf::IterateChildrenNext::Continue;
        },
        true);
}

// Draws each link of the map as a line with an arrowhead pointing from a node to its next.
void MapScreen::debug_draw() {
    if (chapter == nullptr) return;
    set_immediate_colour(0.0f, 1.0f, 1.0f, 1.0f);
    set_immediate_line_width(4.0f);
    constexpr double k = 0.7071067811865476;
    for (const MapNode* node : chapter->nodes)
        for (const MapNode* next : node->next) {
            const Vec2D a = node->position, b = next->position;
            immediate_begin(kImmediateLineStrip);
            immediate_vertex(a.x, a.y);
            immediate_vertex(b.x, b.y);
            immediate_end();
            // The head sits at 40 percent of the way: on a link from 0 to 100 it is at 40. Where
            // two nodes link to each other the second head is at 60, so both can be seen.
            const Vec2D m = a * 0.6 + b * 0.4;
            const Vec2D ab = b - a;
            const double length = std::sqrt(ab.x * ab.x + ab.y * ab.y);
            const Vec2D dir = length > 0.0 ? ab * (1.0 / length) : Vec2D{};
            // Ten units back along the link; the loop turns this by 45 degrees to either side,
            // with k as both sine and cosine, to get the two strokes of the head.
            const Vec2D v = dir * -10.0;
            for (const double s : {k, -k}) {
                const Vec2D r{v.x * k - v.y * s, v.x * s + v.y * k};
                immediate_begin(kImmediateLineStrip);
                immediate_vertex(m.x, m.y);
                immediate_vertex(m.x + r.x, m.y + r.y);
                immediate_end();
            }
        }
}

// The buttons are entities of their own, so they are destroyed one by one; those already destroyed
// are passed over. Clearing the list afterwards leaves no pointer to them in art_.
void MapScreen::end() {
    for (NodeArt& a : art_)
        if (a.button != nullptr && a.button->entity != nullptr && !a.button->destroyed) a.button->destroy_entity();
    art_.clear();
}

std::string floating_kaiju_frame(director::QuilDirector& d) {
    // If both entries are set in the save, "pyrophina" wins because it is asked first.
    if (d.save.GetIntProperty("TheRift_UsedPyrophina", 0) != 0) return "pyrophina";
    if (d.save.GetIntProperty("TheRift_UsedZaratana", 0) != 0) return "zaratana";
    return "none";
}

void MapScreen::register_commands() {
    director::QuilDirector* d = campaign();
    if (d == nullptr || chapter == nullptr) return;
    std::vector<std::string> flags;
    // The names of the map's own flags go along with the two flag commands as the list of known
    // arguments.
    for (const RukObject& f : chapter->map_data.child("flags").children) flags.push_back(f.name);
    const PooledHandle<MapScreen> self(this);
    for (const bool on : {true, false})
        d->view()->register_command(*this, on ? "set_mapflag" : "clear_mapflag", 1, [self, on](std::vector<std::string> args) {
            MapScreen* m = self.get();
            if (m == nullptr || m->chapter == nullptr || args.empty()) return;
            // Changing a flag can show or hide nodes, so the art is refreshed right after the
            // rules have taken the change.
            m->chapter->set_map_flag(args[0], on, thread_random, thread_visual_random);
            m->refresh_node_art();
        }, flags);
    // The developer ends the run from the map, won or lost, behind the transition home.
    const PooledHandle<director::QuilDirector> campaign_handle(d);
    for (const bool won : {true, false})
        d->view()->register_command(*this, won ? "debug_adventure_success" : "debug_adventure_fail", 0,
                                    [campaign_handle, won](std::vector<std::string>) {
                                        director::QuilDirector* q = campaign_handle.get();
                                        // The command is dropped while another transition runs,
                                        // since the way home needs one of its own.
                                        if (q == nullptr || q->view()->transition_busy(*q)) return;
                                        q->view()->begin_transition(*q, director::TransitionRequest{.name = "CircleTransition", .delay = 0.35},
                                                                    [campaign_handle, won] {
                                                                        director::QuilDirector* c = campaign_handle.get();
                                                                        if (c == nullptr) return;
                                                                        // Either end leaves the map as its home node does.
                                                                        c->node_kind = int32_t(MapNodeType::home);
                                                                        if (won)
                                                                            c->ReturnToHouseSuccess();
                                                                        else
                                                                            c->FinishAdventure();
                                                                    });
                                    }, {});
    if (d->director == nullptr) return;
    // Both commands below write into this one record, which is looked up by the director rather
    // than kept by the screen, so a forced event is not tied to this map.
    events::ForcedNextEvent* forced = &events::forced_next_event(*d->director);
    std::vector<std::string> names;
    for (const RukObject& e : content::spawn_content().events) names.push_back(e.name);
    d->view()->register_command(*this, "force_next_event", 1, [forced](std::vector<std::string> args) {
        if (!args.empty()) forced->event = args[0];
    }, names);
    d->view()->register_command(*this, "force_next_event_result", 1, [forced](std::vector<std::string> args) {
        if (!args.empty()) forced->result = args[0];
    }, {"good", "goodrare", "bad", "badrare"});
}

}  // namespace brennic::map
