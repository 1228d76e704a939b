// Start-up loading of SWF files: the list "swfs/swflist.ruk", the loader shown while the game
// files load on the loading thread, their parse spread over a few threads, the "_Append_"
// merges, and the later loading and unloading of single files.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/GradientAtlas.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineSprite.h"
#include "engine/Startup/ApplicationBase.h"
#include "platform/Platform.h"
#include "rendering/DrawCommandList.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"
#include "util/core/ParallelFor.h"

namespace brennic {

namespace {

constexpr const char* kSwfList = "swfs/swflist.ruk";

bool is_scalar(const RukObject& node) {
    return node.type == RukObject::Type::String || node.type == RukObject::Type::Number ||
           node.type == RukObject::Type::Bool;
}

}  // namespace

SwfListNames swf_list_names(const RukObject& root) {
    SwfListNames names;
    const RukObject& loader = root.child("loader");
    if (is_scalar(loader))
        names.loader = loader.get_string();
    for (const RukObject& entry : root) {
        if (entry.name != "game")
            continue;
        if (entry.is_container()) {
            int32_t at = 0;
            for (const RukObject& file : entry) {
                if (is_scalar(file))
                    names.game.push_back(file.get_string());
                else
                    names.left_out.push_back("\"game\" entry " + std::to_string(at + 1) + " is not a file name");
                ++at;
            }
        } else if (is_scalar(entry)) {
            names.game.push_back(entry.get_string());
        }
    }
    return names;
}

double swf_list_curve_resolution(const RukObject& root, const std::string& file) {
    return root.child("per_file_curve_resolution").child(file).get_number_or(1.0);
}

void read_font_aliases(const RukObject& remap, std::unordered_map<std::string, std::string>& aliases) {
    for (const RukObject& field : remap)
        aliases[field.name] = field.get_string_or("");
}

void ApplicationBase::read_swf_list() {
    // A list that does not parse (a mod's slip) is read as a missing one: the player is told which
    // file and what is wrong, where the ruk reader's own error ended the game at its first frame.
    std::string fault;
    swf_list = get_ruk_collecting(kSwfList, fault);
    swf_list_root = swf_list ? &swf_list->object : nullptr;
    loader_swf_name = "loader.swf";
    game_swf_names.clear();
    if (!swf_list_root) {
        if (!fault.empty())
            Logger::warning(std::string(kSwfList) + ": " + fault + "; only the loader is shown");
        else
            Logger::warning(std::string("The SWF list ") + kSwfList + " was not found: only the loader is shown");
        return;
    }
    SwfListNames names = swf_list_names(*swf_list_root);
    for (const std::string& problem : names.left_out)
        Logger::warning(std::string(kSwfList) + ": " + problem + "; it is left out");
    loader_swf_name = std::move(names.loader);
    game_swf_names = std::move(names.game);
}

double ApplicationBase::per_file_curve_resolution(const std::string& name) const {
    return swf_list_root ? swf_list_curve_resolution(*swf_list_root, name) : 1.0;
}

swf::SWF* ApplicationBase::load_swf(const std::string& name, bool /*unused*/, bool defer_parse,
                                    double resolution_scale) {
    const std::string path = "swfs/" + name;
    for (swf::SWF* file : swfs)
        if (file->filename == path)
            return file;
    // A file the list names but the data folder lacks is a broken installation: stopping here
    // names it, where going on would end later on the first clip it held, with no file named.
    if (!resource_file_exists(path))
        Logger::raise_error("SWF File does not exist: " + path);
    auto file = std::make_unique<swf::SWF>();
    file->load(path, defer_parse, per_file_curve_resolution(name) * resolution_scale);
    // The reader has already reported a file it refused (by name, with the tag and byte).
    if (!file->error.empty()) {
        note_refused_swf(file->error);
        return nullptr;
    }
    swfs.push_back(file.release());
    symbol_cache.clear();
    return swfs.back();
}

void ApplicationBase::unload_swf(const std::string& name) {
    const std::string path = "swfs/" + name;
    for (auto it = swfs.begin(); it != swfs.end(); ++it) {
        if ((*it)->filename == path) {
            delete *it;
            swfs.erase(it);
            break;
        }
    }
    symbol_cache.clear();
}

void ApplicationBase::process_animation_merges(swf::SWF* file) { swf::process_animation_merges(*file, swfs); }

void ApplicationBase::parse_swfs() {
    std::vector<swf::SWF*> pending;
    for (swf::SWF* file : swfs)
        if (file->stream && !file->stream->parsed)
            pending.push_back(file);
    parallel_for_each_index(pending.size(), swf_parse_threads, [&](size_t i) { pending[i]->stream->parse(); });
    // A refused file keeps no characters; dropping it keeps `swfs` to the files that work.
    std::erase_if(swfs, [this](swf::SWF* file) {
        if (file->error.empty())
            return false;
        note_refused_swf(file->error);
        delete file;
        return true;
    });
    symbol_cache.clear();
}

void ApplicationBase::note_refused_swf(const std::string& refusal) {
    // A file asked for again is refused again: it is named once.
    if (std::find(refused_swfs.begin(), refused_swfs.end(), refusal) == refused_swfs.end())
        refused_swfs.push_back(refusal);
}

void ApplicationBase::release_swfs() {
    // The atlas's generator thread decodes the files' bitmaps: it stops before they go.
    swf::bitmap_fill_atlas().stop_generation();
    if (loader_clip) {
        swf::DisplayObject* clip = loader_clip;
        loader_clip = nullptr;
        swf::DisplayObject::release(clip);
    }
    symbol_cache.clear();
    // The default font is one of these files' fonts: it must not outlive them.
    swf::fallback_font = nullptr;
    for (swf::SWF* file : swfs)
        delete file;
    swfs.clear();
    refused_swfs.clear();
    loader_swf.reset();
}

void ApplicationBase::RunWhileLoading(std::function<void()> task) {
    const double frequency =
        static_cast<double>(counter_frequency > 0 ? counter_frequency : performance_frequency());
    int64_t t = counter();
    auto draw_next = [&] {
        const int64_t now = counter();
        const double seconds = static_cast<double>(now - t) / frequency;
        t = now;
        draw_loading_frame(seconds);
        if (++loading_frames == 1)
            first_loading_frame_counter = counter();
    };
    // The first frame is drawn whatever the task does, so the loader is seen even when the
    // files load faster than one frame; and before the task starts, so that the player sees
    // it as soon as it can be drawn, not after the parse threads' share of the cores.
    draw_next();
    std::atomic<bool> done{false};
    std::thread worker;
    try {
        worker = std::thread([&] {
            task();
            done.exchange(true);
        });
    } catch (const std::system_error& e) {
        Logger::raise_error(std::string("The loading thread could not be started: ") + e.what());
    }
    while (!done.load())
        draw_next();
    worker.join();
}

void ApplicationBase::configure_bitmap_atlas() {
    swf::BitmapFillAtlas& atlas = swf::bitmap_fill_atlas();
    swf::BitmapAtlasSettings s;
    s.compressed = settings.get_bool("texture_compression", true, true);
    s.scale_big = std::min(settings.get_float("texture_scale_big", 1.0f), 1.0f);
    s.scale_small = std::min(settings.get_float("texture_scale_small", 1.0f), 1.0f);
    s.size = settings.get_int("texture_atlas_size", 4096);
    s.min_layers = atlas.min_layers;
    atlas.configure(s);
}

void ApplicationBase::upload_gradient_atlas() { swf::gradient_atlas().rebuild(); }

void ApplicationBase::start_bitmap_atlas_generation() { swf::bitmap_fill_atlas().start_generation(); }

void ApplicationBase::draw_loading_frame(double seconds) {
    drawing_loading_frame = true;
    FrameBegin();
    drawing_loading_frame = false;
    if (loader_clip) {
        loader_clip->color_transform = swf::ColorTransform();
        const float keep = static_cast<float>(1.0 - std::clamp(loader_darkness, 0.0, 1.0));
        for (int i = 0; i < 3; ++i)
            loader_clip->color_transform.mult[i] = keep;
    }
    // The first frame waits for every program it draws with to be built: one is enough here.
    // With the premultiplying twin the gradient program waits for a draw under another blend,
    // which the demo's loader has none of.
    DrawCommandList& list = draw_list();
    list.premultiplied_as = loading_premultiplied_program();
    list.standard_as = list.premultiplied_as ? build_standard_shader(Standard::gradient, false) : loading_program();
    RenderLoadingFrame(seconds);
    list.standard_as = nullptr;
    list.premultiplied_as = nullptr;
    FrameEnd();
    frame_allocator.reset();
}

void ApplicationBase::RenderLoadingFrame(double seconds) {
    set_current_material(DefaultMaterial);
    if (!loader_clip)
        return;
    loader_clip->advance(seconds * 60.0);
    loader_clip->draw();
}

void ApplicationBase::load_start_up_swfs() {
    Logger::log("Initiating Loader...");
    const auto start = std::chrono::steady_clock::now();
    configure_bitmap_atlas();
    loader_swf = std::make_unique<swf::SWF>();
    loader_swf->load("swfs/" + loader_swf_name, false, per_file_curve_resolution(loader_swf_name));
    if (loader_swf->ok()) {
        loader_clip = loader_swf->instantiate_root();
        // A clip enters its first frame here, not at its first advance.
        if (loader_clip)
            loader_clip->onParentFrame();
    }
    upload_gradient_atlas();
    if (clear_color[3] < 0.0f)
        for (int i = 0; i < 4; ++i)
            clear_color[i] = static_cast<float>(loader_swf->background_color[i]) / 255.0f;
    Logger::log("Loading...");
    // The loader's bitmaps are few and small: as plain colours the first frame need not wait
    // for the renderer to build the sampling of compressed ones.
    swf::bitmap_fill_atlas().upload_decoded = true;
    RunWhileLoading([this] {
        for (const std::string& name : game_swf_names)
            load_swf(name, false, true, 1.0);
        parse_swfs();
        for (swf::SWF* file : swfs)
            process_animation_merges(file);
    });
    swf::bitmap_fill_atlas().upload_decoded = false;
    upload_gradient_atlas();
    start_bitmap_atlas_generation();
    loading_done_counter = counter();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    Logger::log("TOTAL LOADING TIME: " +
                std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()) + " ms");
}

}  // namespace brennic
