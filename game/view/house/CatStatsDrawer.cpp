// The house's cat drawer.
#include "game/view/house/CatStatsDrawer.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/PlacementAreas.h"
#include "util/text/StringsDatabase.h"

namespace brennic::house {

namespace {

constexpr int32_t kStatLines = 7;

std::u16string to_wide(const std::string& s) { return utf8_to_wide(s); }

const cats::CatData* cat_record(const Component& c, int64_t id) {
    QuilDirector* d = c.director != nullptr ? QuilDirector::live(*c.director) : nullptr;
    return d != nullptr && d->cat_database != nullptr ? d->cat_database->GetCat(id) : nullptr;
}

CatListKey list_key_of(const HouseCat& cat, const cats::CatData* record) {
    return {cat.area != nullptr ? int32_t(cat.area->id) : -1, record != nullptr ? record->birth_day : 0, cat.cat_id};
}

}  // namespace

bool cat_listed_before(const CatListKey& a, const CatListKey& b) {
    if (a.area_order != b.area_order) return a.area_order < b.area_order;
    if (a.birth_day != b.birth_day) return a.birth_day > b.birth_day;
    return a.cat_id > b.cat_id;
}

void CatStatsDrawer::init() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    if (Entity* e = s->create_entity()) panel = s->AddComponent<HouseDrawerPanel>(e);
    if (panel == nullptr) return;
    panel->init("CatMenu", "cats", nullptr);
    panel->sound_suffix = "Stats";
    panel->muffle_music = false;
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (entity != nullptr && shell != nullptr && shell->has_symbol("HouseCatStatus")) stats = s->AddComponent<Renderer>(entity, std::string("HouseCatStatus"));
    if (stats == nullptr) return;
    stats->set_layer(kStatsLayer);
    stats->visible = false;
    stats_buttons = s->AddComponent<MenuPanel>(entity);
    if (stats_buttons != nullptr && panel->buttons != nullptr) stats_buttons->group = panel->buttons->group;
    panel->AttachObject(GetOrAddComponent<Transform>(), true);
    if (House* house = FindSceneComponent<House>(); house != nullptr && house->end_day_button != nullptr && panel->buttons != nullptr)
        house->end_day_button->group = panel->buttons->group;
    if (stats_buttons != nullptr) {
        auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
        const PooledHandle<CatStatsDrawer> self(this);
        for (const auto& [name, step] : {std::pair{"nextcat_left", -1}, std::pair{"nextcat_right", 1}}) {
            const int32_t by = step;
            Button* b = stats_buttons->register_button(name, u"", [self, by] {
                if (CatStatsDrawer* c = self.get()) c->SelectCat(c->GetNeighbourCat(by));
            });
            if (b != nullptr && controls != nullptr) b->hotkey = by < 0 ? &controls->nbackward : &controls->nforward;
        }
    }
    panel->on_close = [this] {
        if (House* house = FindSceneComponent<House>()) house->Save();
        if (QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr) d->SaveAtHouse();
    };
}

void CatStatsDrawer::RebuildCatList() {
    cat_list.clear();
    std::vector<std::pair<CatListKey, HouseCat*>> cats;
    ComponentListRef<HouseCat> all = GetSceneComponents<HouseCat>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (HouseCat* c = all[i]; c != nullptr && c->present) cats.emplace_back(list_key_of(*c, cat_record(*this, c->cat_id)), c);
    std::stable_sort(cats.begin(), cats.end(), [](const auto& a, const auto& b) { return cat_listed_before(a.first, b.first); });
    for (const auto& [key, cat] : cats) cat_list.emplace_back(cat);
    next = PooledHandle<HouseCat>(GetNeighbourCat(1));
}

HouseCat* CatStatsDrawer::GetNeighbourCat(int32_t step) {
    if (cat_list.empty()) RebuildCatList();
    if (cat_list.empty()) return nullptr;
    const int32_t count = int32_t(cat_list.size());
    int32_t at = 0;
    for (int32_t i = 0; i < count; ++i)
        if (cat_list[size_t(i)].get() == current.get() && current.get() != nullptr) at = i;
    return cat_list[size_t(((at + step) % count + count) % count)].get();
}

void CatStatsDrawer::SelectCat(HouseCat* cat) {
    if (cat == nullptr) return;
    ShowCat(cat);
    HouseDrawerUI* ui = panel != nullptr ? panel->coordinator() : nullptr;
    if (ui != nullptr && ui->open() == nullptr) ui->Open(panel);
}

void CatStatsDrawer::ShowCat(HouseCat* cat) {
    if (cat == nullptr) return;
    if (cat != current.get() || cat->area != list_area) {
        current = PooledHandle<HouseCat>(cat);
        RebuildCatList();
        list_area = cat->area;
    } else if (!refresh) {
        return;
    }
    refresh = false;
    current = PooledHandle<HouseCat>(cat);
    const cats::CatData* record = cat_record(*this, cat->cat_id);
    lines.assign(kStatLines, u"");
    if (record != nullptr) {
        QuilDirector* d = QuilDirector::live(*director);
        const int64_t age = d != nullptr ? d->current_day - record->birth_day : 0;
        lines[0] = to_wide(record->class_name) + u"  " + to_wide(std::to_string(age)) + u" days";
        const cats::CatStats& st = record->base_stats;
        lines[1] = u"STR " + to_wide(std::to_string(st.str)) + u"  DEX " + to_wide(std::to_string(st.dex)) + u"  CON " + to_wide(std::to_string(st.con));
        lines[2] = u"INT " + to_wide(std::to_string(st.int_)) + u"  SPD " + to_wide(std::to_string(st.spd)) + u"  CHA " +
                   to_wide(std::to_string(st.cha)) + u"  LCK " + to_wide(std::to_string(st.lck));
        if (const cats::CatData* lover = cat_record(*this, record->personality.lover_id)) lines[3] = u"\u2665 " + lover->name;
        if (const cats::CatData* hater = cat_record(*this, record->personality.hater_id)) lines[4] = u"\u2716 " + hater->name;
        if (cat->area != nullptr) lines[5] = to_wide(cat->area->area_name);
    }
    if (stats_buttons != nullptr) {
        stats_buttons->set_wtext("catname", record != nullptr ? record->name : u"");
        for (int32_t i = 0; i < kStatLines; ++i) stats_buttons->set_wtext("line" + std::to_string(i), lines[size_t(i)]);
    }
}

void CatStatsDrawer::update() {
    HouseCat* cat = current.get();
    const bool alive = cat != nullptr && cat->present;
    if (stats != nullptr) {
        const auto* house = FindSceneComponent<House>();
        stats->visible = alive && !(house != nullptr && house->ui_hidden());
    }
    if (stats_buttons != nullptr)
        for (const char* name : {"nextcat_left", "nextcat_right"}) stats_buttons->set_button_visible(name, alive);
}

}  // namespace brennic::house
