// Resource types whose text goes through the preprocessor: ruk data trees and text with its
// include files expanded (shader sources among others).
#pragma once

#include <memory>
#include <string>

#include "resource_manager/ResourceBase.h"
#include "util/ruk/RukObject.h"

namespace brennic {

// A ruk tree. Each mod layer is preprocessed on its own and applied by its kind: a full file
// replaces the tree, ".append" appends, ".merge" deep-merges, ".patch" applies its operators.
class RukResource : public ResourceBase {
public:
    static const ResourceTypeInfo kType;
    RukObject object;

    bool decode(const FileRef& f) override;
    bool combined_decode(std::vector<CombineFile> layers) override;
};

// Text with "#include" lines replaced; mod layers are joined first, then preprocessed once.
class TextWithIncludesResource : public ResourceBase {
public:
    static const ResourceTypeInfo kType;
    std::string text;

    bool decode(const FileRef& f) override;
    bool combined_decode(std::vector<CombineFile> layers) override;

private:
    bool refuse_missing_include(const std::string& missing);
};

// A ruk file read with its ruk errors kept from the error callback: the first lands in `fault`,
// and a read that had one is dropped from the cache (so that a mended file is read) and gives null.
std::shared_ptr<RukResource> get_ruk_collecting(const std::string& path, std::string& fault, bool force_reload = false);

// A ruk file that its reader can do without: one that does not parse is left out with a warning
// on `channel` naming the file and what is wrong (once a process for each fault), and dropped
// from the cache so that a mended file is read, where outside a content load a ruk error ends the
// game. Null then, as for a missing file.
std::shared_ptr<RukResource> get_ruk_or_leave_out(const std::string& path, const std::string& channel,
                                                  bool force_reload = false);

}  // namespace brennic
