// The engine's basic resource types: raw bytes, text and CSV tables.
#pragma once

#include <cstdint>
#include <string>

#include "resource_manager/ResourceBase.h"
#include "util/text/Csv.h"

namespace brennic {

// The file's bytes, not copied: the resource holds the file record, so the bytes live as long
// as the resource does, even after the cache forgets them.
class BinaryResource : public ResourceBase {
public:
    static const ResourceTypeInfo kType;
    FileRef file;
    const uint8_t* data = nullptr;
    int32_t size = 0;

    bool decode(const FileRef& f) override;
};

// Text with carriage returns removed; every mod layer, whatever its kind, is added at the end.
class TextResource : public ResourceBase {
public:
    static const ResourceTypeInfo kType;
    std::string text;

    bool decode(const FileRef& f) override;
    bool combined_decode(std::vector<CombineFile> layers) override;
};

// Text as its bytes stand, carriage returns kept, for a reader whose format gives a lone
// carriage return a meaning of its own; mod layers are added at the end as for TextResource.
class RawTextResource : public ResourceBase {
public:
    static const ResourceTypeInfo kType;
    std::string text;

    bool decode(const FileRef& f) override;
    bool combined_decode(std::vector<CombineFile> layers) override;
};

// A CSV table: a full layer replaces it, ".append" adds rows, ".merge" and ".patch" lay their
// non-empty cells over it.
class CSVResource : public ResourceBase {
public:
    static const ResourceTypeInfo kType;
    CsvTable rows;

    bool decode(const FileRef& f) override;
    bool combined_decode(std::vector<CombineFile> layers) override;
};

}  // namespace brennic
