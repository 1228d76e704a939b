// Decoding of ruk resources and of text with includes. Includes resolve against the folder of
// the resource's own name, through the normal layered lookup, whatever layer they appear in.
#include "resource_manager/ResourceRuk.h"

#include <optional>

#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceTypes.h"
#include "resource_manager/TextPreprocessor.h"
#include "util/diagnostics/Logger.h"
#include "util/files/PathSafety.h"
#include "util/files/RukFileContext.h"
#include "util/ruk/RukError.h"

namespace brennic {
namespace {

constexpr int32_t kMaxPasses = 256;

// The text of every include the loader found; `missing` gets the message of the first one it
// did not. A missing include is the including file's own fault: it is reported as that file's
// ruk error (which content reads collect and leave the file out for), never as the end of the game.
IncludeLoader include_loader(const std::string& resource_name, std::string& missing) {
    const size_t slash = resource_name.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : resource_name.substr(0, slash + 1);
    // The file whose include line is wrong is named too, as every ruk error names its file: the
    // include's own name may be written in many files.
    return [folder = std::move(folder), resource_name, &missing](const std::string& include) -> std::string {
        // ".." is taken back by the text, so data shared between folders ("../shared/x.ruk") can
        // be included; only a name that would reach outside the data folder is refused, and the
        // file is refused with it rather than read without the text it asked for.
        const std::optional<std::string> path = resolve_relative_name(folder, include);
        if (!path) {
            if (missing.empty())
                missing = "RUK ERROR: Include file outside the data folder: " + include + " (in file: " +
                          resource_name + ")";
            return {};
        }
        if (auto r = ResourceManager::get<TextResource>(*path)) return r->text;
        if (missing.empty())
            missing = "RUK ERROR: Could not locate include file: " + include + " (in file: " + resource_name + ")";
        return {};
    };
}

// Named for the parse only, so ruk errors say which file they are in; cleared even when the
// parse throws.
struct FileNameScope {
    explicit FileNameScope(const std::string& n) { current_ruk_file() = n; }
    ~FileNameScope() { current_ruk_file().clear(); }
};

// A file over the cap is not read at all (the resource layer leaves its bytes out).
std::string too_large(const File& f) {
    return "RUK ERROR: the file is " + std::to_string(f.unread_size) + " bytes, more than the " +
           std::to_string(kMaxRukTextBytes >> 20) + " MiB a ruk file may have";
}

}  // namespace

// Checked before a file is read: an oversized file is refused without being loaded.
const ResourceTypeInfo RukResource::kType{"ruk", true, &make_resource<RukResource>,
                                          static_cast<int64_t>(kMaxRukTextBytes)};
const ResourceTypeInfo TextWithIncludesResource::kType{"itxt", true, &make_resource<TextWithIncludesResource>};

bool RukResource::decode(const FileRef& f) {
    if (f->unread_size > 0) {
        FileNameScope scope(name);
        report_ruk_error(too_large(*f));
        return false;
    }
    std::string missing;
    const std::string text = preprocess_text(f->to_text(), include_loader(name, missing), kMaxPasses, true);
    // The message names the file already.
    if (!missing.empty()) {
        report_ruk_error(missing);
        return false;
    }
    FileNameScope scope(name);
    object = RukObject::load_from_text(text);
    return true;
}

bool RukResource::combined_decode(std::vector<CombineFile> layers) {
    std::string missing;
    const IncludeLoader loader = include_loader(name, missing);
    for (const CombineFile& layer : layers) {
        if (layer.file->unread_size > 0) {
            if (&layer == &layers.front()) {
                FileNameScope scope(layer.file->name);
                report_ruk_error(too_large(*layer.file));
                return false;
            }
            Logger::warning(layer.file->name + ": " + too_large(*layer.file) + "; this layer is left out and " +
                                name + " is read without it",
                            "RukResource");
            continue;
        }
        missing.clear();
        const std::string text = preprocess_text(layer.file->to_text(), loader, kMaxPasses, true);
        if (!missing.empty()) {
            if (&layer == &layers.front()) {
                report_ruk_error(missing);
                return false;
            }
            Logger::warning(layer.file->name + ": " + missing + "; this layer is left out and " + name +
                                " is read without it",
                            "RukResource");
            continue;
        }
        RukObject tree;
        if (&layer == &layers.front()) {
            tree = RukObject::load_from_text(text);
        } else {
            // A mod's patch that does not parse would take the whole file with it, the game's
            // own data included: it is left out by name, and the file is read without it.
            ScopedRukErrors layer_errors;
            tree = RukObject::load_from_text(text);
            if (layer_errors.any()) {
                Logger::warning(layer.file->name + ": " + layer_errors.first() + "; this layer is left out and " +
                                    name + " is read without it",
                                "RukResource");
                continue;
            }
        }
        switch (layer.mode) {
        case kCombineFull:
            object = tree;
            break;
        case kCombineAppend:
            object.append(tree);
            break;
        case kCombineMerge:
            object.deep_merge(tree, merge_always);
            break;
        default:
            RukObject::patch(object, tree);
            break;
        }
    }
    return true;
}

// A shader or other text missing an include would not compile: it is refused whole, with the
// message naming it and the include.
bool TextWithIncludesResource::decode(const FileRef& f) {
    std::string missing;
    text = preprocess_text(f->to_text(), include_loader(name, missing), kMaxPasses, false);
    return refuse_missing_include(missing);
}

bool TextWithIncludesResource::combined_decode(std::vector<CombineFile> layers) {
    std::string joined;
    for (const CombineFile& layer : layers)
        joined += layer.file->to_text();
    std::string missing;
    text = preprocess_text(joined, include_loader(name, missing), kMaxPasses, false);
    return refuse_missing_include(missing);
}

bool TextWithIncludesResource::refuse_missing_include(const std::string& missing) {
    if (missing.empty()) return true;
    Logger::warning(missing.substr(std::string_view("RUK ERROR: ").size()) + "; the file is left out",
                    "TextWithIncludesResource");
    text.clear();
    return false;
}

std::shared_ptr<RukResource> get_ruk_collecting(const std::string& path, std::string& fault, bool force_reload) {
    std::shared_ptr<RukResource> resource;
    {
        ScopedRukErrors errors;
        resource = ResourceManager::get<RukResource>(path, force_reload);
        if (!errors.any()) return resource;
        fault = errors.first();
    }
    ResourceManager::release<RukResource>(path);
    return nullptr;
}

std::shared_ptr<RukResource> get_ruk_or_leave_out(const std::string& path, const std::string& channel,
                                                  bool force_reload) {
    std::string fault;
    std::shared_ptr<RukResource> resource = get_ruk_collecting(path, fault, force_reload);
    // Some of these files are read at every use (a song's start, a sound set's load).
    if (!fault.empty()) Logger::warning_once(path + ": " + fault + "; the file is left out", channel);
    return resource;
}

}  // namespace brennic
