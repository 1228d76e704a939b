// Decoding of the basic resource types and the base class defaults.
#include "resource_manager/ResourceTypes.h"

#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

// A CSV file over the size cap is refused, naming the file, and the table is not loaded.
bool csv_size_ok(const File& f) {
    const int64_t bytes = f.unread_size > 0 ? f.unread_size : f.size;
    if (bytes <= kMaxCsvFileBytes)
        return true;
    Logger::warning(f.name + ": CSV file of " + std::to_string(bytes) + " bytes is larger than the " +
                        std::to_string(kMaxCsvFileBytes >> 20) + " MiB a text table may have; it is not loaded",
                    "CSVResource");
    return false;
}

// The table is kept as it parsed (the stretch runs to the end), but the rows it swallowed would
// otherwise go missing without a word.
void parse_csv_file(CsvTable& table, const File& f) {
    if (const size_t line = parse_csv(table, f.to_text()))
        Logger::warning(f.name + ": the quote opened on line " + std::to_string(line) +
                            " is never closed, so the rest of the file is read as one cell",
                        "CSVResource");
}

}  // namespace

bool ResourceBase::combined_decode(std::vector<CombineFile> layers) {
    for (const CombineFile& layer : layers)
        if (layer.mode == kCombineFull)
            return decode(layer.file);
    return true;
}

void ResourceBase::write(std::string) {}

ResourceBase::~ResourceBase() = default;

const ResourceTypeInfo BinaryResource::kType{"bin", false, &make_resource<BinaryResource>};
const ResourceTypeInfo TextResource::kType{"txt", true, &make_resource<TextResource>};
const ResourceTypeInfo RawTextResource::kType{"rawtxt", true, &make_resource<RawTextResource>};
// Checked before a file is read: an oversized table is refused without being loaded.
const ResourceTypeInfo CSVResource::kType{"csv", true, &make_resource<CSVResource>, kMaxCsvFileBytes};

bool BinaryResource::decode(const FileRef& f) {
    file = f;
    data = f->data;
    size = f->size;
    return true;
}

bool TextResource::decode(const FileRef& f) {
    text = f->to_text();
    return true;
}

bool TextResource::combined_decode(std::vector<CombineFile> layers) {
    text.clear();
    for (const CombineFile& layer : layers)
        text += layer.file->to_text();
    return true;
}

bool RawTextResource::decode(const FileRef& f) {
    text.assign(reinterpret_cast<const char*>(f->data), size_t(f->size));
    return true;
}

bool RawTextResource::combined_decode(std::vector<CombineFile> layers) {
    text.clear();
    for (const CombineFile& layer : layers)
        text.append(reinterpret_cast<const char*>(layer.file->data), size_t(layer.file->size));
    return true;
}

bool CSVResource::decode(const FileRef& f) {
    rows.clear();
    if (!csv_size_ok(*f))
        return false;
    parse_csv_file(rows, *f);
    return true;
}

bool CSVResource::combined_decode(std::vector<CombineFile> layers) {
    // An oversized mod layer is left out and the others still apply; without its base file
    // the table is not loaded at all.
    for (const CombineFile& layer : layers) {
        if (!csv_size_ok(*layer.file)) {
            if (&layer == &layers.front())
                return false;
            continue;
        }
        CsvTable table;
        parse_csv_file(table, *layer.file);
        switch (layer.mode) {
        case kCombineFull:
            rows = std::move(table);
            break;
        case kCombineAppend:
            for (CsvRow& row : table)
                rows.push_back(std::move(row));
            break;
        default:
            overlay_csv(rows, table);
            break;
        }
    }
    return true;
}

}  // namespace brennic
