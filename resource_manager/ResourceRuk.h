// Resource types whose text goes through the preprocessor: ruk data trees and text with its
// include files expanded (shader sources among others).
#pragma once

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

}  // namespace brennic
