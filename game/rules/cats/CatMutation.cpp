// A cat's new mutations: a random part, a frame of that part's mutations table that passes a tag
// filter, and the frame written into the part entries of the cat's looks.
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

constexpr std::array<CatPartID, 10> kSymmetricParts = {
    CatPartID::body, CatPartID::head,     CatPartID::tail, CatPartID::legs,  CatPartID::arms,
    CatPartID::eyes, CatPartID::eyebrows, CatPartID::ears, CatPartID::mouth, CatPartID::texture};
constexpr std::array<CatPartID, 15> kSingleParts = {
    CatPartID::body, CatPartID::head,     CatPartID::tail,     CatPartID::leg1, CatPartID::leg2,
    CatPartID::arm1, CatPartID::arm2,     CatPartID::eye1,     CatPartID::eye2, CatPartID::eyebrow1,
    CatPartID::eyebrow2, CatPartID::ear1, CatPartID::ear2, CatPartID::mouth, CatPartID::texture};

// A frame written as an entry's name, in C's automatic base ("0x" hexadecimal, a leading "0"
// octal); nothing unless the whole name is a number that fits.
bool parse_frame(const std::string& name, int32_t& frame) {
    if (name.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(name.c_str(), &end, 0);
    if (*end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    frame = static_cast<int32_t>(value);
    return true;
}

// The entries a part stands for: a pair its two sides, limbs all four, a single part itself.
std::vector<int> part_entries(CatPartID part) {
    switch (part) {
    case CatPartID::legs: return {kPartLeg1, kPartLeg2};
    case CatPartID::arms: return {kPartArm1, kPartArm2};
    case CatPartID::limbs: return {kPartArm1, kPartArm2, kPartLeg1, kPartLeg2};
    case CatPartID::eyes: return {kPartEye1, kPartEye2};
    case CatPartID::eyebrows: return {kPartEyebrow1, kPartEyebrow2};
    case CatPartID::ears: return {kPartEar1, kPartEar2};
    default: {
        const int index = CatPartEntryIndex(part);
        if (index >= 0) return {index};
        return {};
    }
    }
}

}  // namespace

bool CatData::MutateRandomPiece(bool symmetric, const std::string& tag_filter,
                                const std::function<bool(CatPartID)>& accept) {
    std::vector<CatPartID> parts;
    if (symmetric)
        parts.assign(kSymmetricParts.begin(), kSymmetricParts.end());
    else
        parts.assign(kSingleParts.begin(), kSingleParts.end());
    if (accept) std::erase_if(parts, [&](CatPartID part) { return !accept(part); });
    if (parts.empty()) return false;
    for (size_t i = parts.size() - 1; i >= 1; --i) {
        const size_t j = static_cast<size_t>(random_unit(thread_random) * static_cast<double>(i + 1));
        std::swap(parts[i], parts[j]);
    }
    for (CatPartID part : parts)
        if (MutatePiece(part, tag_filter)) return true;
    return false;
}

bool CatData::MutatePiece(CatPartID part, const std::string& tag_filter) {
    const RukObject& table = cat_content().mutations.child(CatPartMutationGroup(part));
    const RukObject& entry =
        table.random_item_where([&](const RukObject& e) { return mutation_tag_accepts(e, tag_filter); }, thread_random);
    if (!entry.exists() || entry.name.empty()) return false;
    int32_t frame = 0;
    if (!parse_frame(entry.name, frame) || frame == -1) return false;
    SetPart({part, frame});
    return true;
}

void CatData::SetPart(MutationKey key) {
    // Frame -1 is "no mutation" (what a data value that found no candidate decodes to): the
    // part keeps its frame rather than showing the clip's frame -1 or 0.
    if (key.frame == -1) return;
    if (key.part == CatPartID::texture) {
        visuals.texture = key.frame;
        for (int i = 0; i < kBodyPartCount; ++i) visuals.parts[static_cast<size_t>(i)].texture = key.frame;
        return;
    }
    for (int index : part_entries(key.part)) visuals.parts[static_cast<size_t>(index)].frame = key.frame;
    if (key.part == CatPartID::head) load_cat_head_placements(visuals);
}

bool CatData::HasPart(MutationKey key) const {
    if (key.part == CatPartID::texture) return visuals.texture == key.frame;
    const std::vector<int> entries = part_entries(key.part);
    if (entries.empty()) return false;
    for (int index : entries)
        if (visuals.parts[static_cast<size_t>(index)].frame != key.frame) return false;
    return true;
}

}  // namespace brennic::cats
