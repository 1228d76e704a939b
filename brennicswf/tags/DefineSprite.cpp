// Sprite timelines: reading the control tags of a DefineSprite, building per-frame placement
// records, and appending the frames of "_Append_" parts to other timelines.
#include "brennicswf/tags/DefineSprite.h"

#include <algorithm>
#include <cstring>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/tags/ControlTags.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

namespace {

// Turns a sprite body into frames of placement records in two steps. parse_tags() reads the tags,
// decoding just the codes is_control_code() accepts, and build() replays them into the sprite's
// timeline, then deletes the tags it owns. Frame 0 is rebuilt through combine_record() so that it
// describes each depth up to max_depth. merge_animation() extends a separate merged copy, which
// playing_timeline() prefers to the original, and process_animation_merges() picks the pairs to
// merge by symbol name.
bool is_control_code(uint16_t code) {
    switch (code) {
    case 0: case 1: case 4: case 5: case 12: case 26: case 28: case 43: case 70:
        return true;
    default:
        return false;
    }
}

} // namespace

// Folds r into t, the state gathered so far for the same depth. Place and Remove overwrite t
// whole; Modify and Replace lay only what they bring over it and leave t.kind alone. So a Place of
// character 5 followed by a Replace with character 9 stays a single Place, now of character 9, and
// keeps its matrix unless the Replace has one.
void combine_record(PlacementRecord& t, const PlacementRecord& r) {
    if (r.kind == PlacementRecord::Nothing || r.kind == PlacementRecord::Action || r.kind == PlacementRecord::Script)
        return;
    if (t.kind == PlacementRecord::Nothing)
        t = r;
    if (r.kind == PlacementRecord::Place || r.kind == PlacementRecord::Remove) {
        t = r;
        return;
    }
    if (r.kind == PlacementRecord::Replace) {
        // The character id and the dictionary index must change together, because the id has a
        // meaning only within its own dictionary. The ratio is taken here without looking at
        // HasRatio.
        t.character = r.character;
        t.dictionary_index = r.dictionary_index;
        t.ratio = r.ratio;
    }
    if (r.present & PlacementRecord::HasName)
        t.name = r.name;
    if (r.present & PlacementRecord::HasMatrix)
        t.matrix = r.matrix;
    if (r.present & PlacementRecord::HasColorTransform)
        t.color_transform = r.color_transform;
    if (r.present & PlacementRecord::HasClipDepth)
        t.clip_depth = r.clip_depth;
    if (r.present & PlacementRecord::HasBlendMode)
        t.blend_mode = r.blend_mode;
    if (r.present & PlacementRecord::HasRatio)
        t.ratio = r.ratio;
    t.present |= r.present;
}

void Timeline::copy_from(const Timeline& other) {
    frame_count = other.frame_count;
    max_depth = other.max_depth;
    frames = other.frames;
    frame_of_label = other.frame_of_label;
    label_of_frame = other.label_of_frame;
    dictionaries = other.dictionaries;
    // The frame cache is emptied instead of copied: whatever it holds was made from the frames
    // this timeline had before the assignment.
    frame_cache.clear();
    frame_cache_valid.exchange(0);
    reported.store(0);
}

DefineSprite::~DefineSprite() {
    // build() empties the tag list, so this loop frees something only for a sprite that was never
    // built. With owns_tags false the tags belong to another owner and must not be deleted here.
    if (owns_tags)
        for (SWFTag* t : tags)
            delete t;
}

void DefineSprite::decode() {
    character_id = reader.read_u16();
    if (dictionary != nullptr)
        dictionary->set_character(this, character_id);
    frame_count = reader.read_u16();
    // The body is read now rather than at build time, so a damaged sprite refuses its file
    // during the load instead of failing later on a build thread.
    parse_tags();
}

void DefineSprite::parse_tags() {
    if (!owns_tags || parsed_)
        return;
    // Set before the first read, so a body that throws part-way is never read a second time. A
    // later call returns at once, and build() works with the tags gathered up to the damage.
    parsed_ = true;
    // Each counted frame needs a two-byte ShowFrame in the body, so the counts are capped by
    // the bytes left: a hostile frame count must not reserve memory the body cannot fill.
    const size_t countable = std::min<size_t>(frame_count, reader.remaining() / 2);
    // The extra slot takes the tags that follow the last counted ShowFrame, such as the End tag. A
    // count of 3 with 100 bytes left gives min(3, 50) + 1 = 4 slots.
    tags_per_frame.assign(countable + 1, 0);
    size_t frame = 0;
    BitStream& r = reader;
    for (;;) {
        r.align();
        if (r.remaining() == 0)
            throw ReadError("DefineSprite " + std::to_string(character_id) + " ends without an End tag");
        const uint16_t h = r.read_u16();
        // The upper ten bits are the tag code and the lower six the length: 0x0685 is code 26 with
        // 5 bytes. The length value 0x3F is an escape, and the real length follows as 32 bits.
        tag_header header{static_cast<uint16_t>(h >> 6), static_cast<uint32_t>(h & 0x3F)};
        if (header.length == 0x3F)
            header.length = r.read_u32();
        // Must come before body_end is computed: it proves that the body lies inside the sprite,
        // so the sum stays within the stream and the seek below has a valid goal.
        if (header.length > r.remaining())
            throw ReadError("DefineSprite " + std::to_string(character_id) + ": " + tag_name(header.code) +
                            " of " + std::to_string(header.length) + " bytes runs past the sprite");
        const uint32_t body_end = static_cast<uint32_t>(r.position) + header.length;
        // The unique_ptr frees the tag if decode() throws. Ownership moves to the tags list only
        // after the tag has been read in full.
        std::unique_ptr<SWFTag> tag(is_control_code(header.code)
                                        ? SWFTag::createTag(header, r, dictionary, false)
                                        : SWFTag::createPlain(header, r, dictionary));
        try {
            if (is_control_code(header.code))
                tag->decode();
        } catch (const ReadError& e) {
            throw ReadError("DefineSprite " + std::to_string(character_id) + ": " + tag_name(header.code) + ": " +
                            e.what());
        }
        // Goes to the declared end however much was consumed, which skips the unread body of a
        // plain tag as well as trailing bytes that a decoder left over.
        r.seek(body_end);
        tags.push_back(tag.release());
        if (header.code == 1) {
            ++frame;
        } else if (frame < tags_per_frame.size() && tags_per_frame[frame] != 0xFFFF) {
            ++tags_per_frame[frame]; // a capacity hint only; frames past the count are not counted
        }
        if (header.code == 0)
            break;
    }
}

void DefineSprite::build() {
    try {
        // Returns at once for a sprite whose decode() has run, and also when owns_tags is false,
        // where the tags were put in place from outside.
        parse_tags();
    } catch (const ReadError& e) {
        log_warning("SWF_Loading", file_name() + ": " + e.what());
    }
    Timeline& tl = timeline;
    tl.frames.reserve(std::min<size_t>(frame_count, tags.size()) + 1);
    // The last entry of frames is the one being filled. It has to exist before the first tag,
    // since placements, removes and labels all refer to frames.back().
    tl.frames.emplace_back();
    tl.dictionaries.push_back(dictionary);
    if (!tags_per_frame.empty() && tags_per_frame[0] != 0)
        tl.frames.back().reserve(tags_per_frame[0]);
    tl.frame_count = frame_count;
    tl.max_depth = 0;
    tl.frame_cache_valid.exchange(0);

    for (SWFTag* tag : tags) {
        switch (tag->code) {
        case 1: {
            tl.frames.emplace_back();
            const size_t index = tl.frames.size() - 1;
            if (index < tags_per_frame.size() && tags_per_frame[index] != 0)
                tl.frames.back().reserve(tags_per_frame[index]);
            break;
        }
        case 4:
        case 26:
        case 70: {
            const auto* p = dynamic_cast<const PlaceObject*>(tag);
            if (p == nullptr)
                break;
            PlacementRecord rec;
            const bool move = p->flags & PlaceObject::Move;
            const bool has_char = p->flags & PlaceObject::HasCharacter;
            // The two flags choose the kind: a character alone places a new object, move alone
            // changes the one at that depth, and both together swap its character while it stays
            // placed.
            rec.kind = move ? (has_char ? PlacementRecord::Replace : PlacementRecord::Modify)
                            : (has_char ? PlacementRecord::Place : PlacementRecord::Nothing);
            const bool placement = rec.kind == PlacementRecord::Place;
            rec.depth = p->depth;
            // max_depth decides how many records frame 0 gets further down, so a single placement
            // at depth 60000 costs 60001 records there.
            tl.max_depth = std::max<uint32_t>(tl.max_depth, p->depth);
            if (has_char)
                rec.character = p->character;
            // A field the tag gives is taken and marked. A new placement marks every field but
            // the ratio even when the tag leaves it out, so the object starts from the field's
            // default rather than from what an earlier object at its depth had.
            auto take = [&](bool given, PlacementRecord::Present bit, auto&& assign) {
                if (given)
                    assign();
                if (given || (placement && bit != PlacementRecord::HasRatio))
                    rec.present |= bit;
            };
            take(p->flags & PlaceObject::HasName, PlacementRecord::HasName, [&] {
                // The copy, with its closing zero, is kept in the sprite's names list because the
                // tag that holds the original string may be deleted at the end of this method.
                // Each name has its own heap block, so growth of the list does not move it.
                auto copy = std::make_unique<char[]>(p->name.size() + 1);
                std::memcpy(copy.get(), p->name.c_str(), p->name.size() + 1);
                rec.name = copy.get();
                names.push_back(std::move(copy));
            });
            take(p->flags & PlaceObject::HasMatrix, PlacementRecord::HasMatrix, [&] { rec.matrix = p->matrix; });
            take(p->flags & PlaceObject::HasColorTransform, PlacementRecord::HasColorTransform,
                 [&] { rec.color_transform = p->color_transform; });
            take(p->flags & PlaceObject::HasClipDepth, PlacementRecord::HasClipDepth, [&] { rec.clip_depth = p->clip_depth; });
            take(p->flags2 & PlaceObject::HasBlendMode, PlacementRecord::HasBlendMode, [&] { rec.blend_mode = p->blend_mode; });
            take(p->flags & PlaceObject::HasRatio, PlacementRecord::HasRatio, [&] { rec.ratio = p->ratio; });
            tl.frames.back().push_back(rec);
            break;
        }
        case 5:
        case 28: {
            const auto* r = dynamic_cast<const RemoveObject*>(tag);
            if (r == nullptr)
                break;
            PlacementRecord rec;
            rec.kind = PlacementRecord::Remove;
            rec.depth = r->depth;
            tl.frames.back().push_back(rec);
            break;
        }
        case 43: {
            const auto* l = dynamic_cast<const FrameLabel*>(tag);
            if (l == nullptr)
                break;
            // A label belongs to the frame still open, so one ahead of the first ShowFrame gets
            // index 0. When a label occurs twice, frame_of_label keeps the later frame.
            const auto index = static_cast<int32_t>(tl.frames.size() - 1);
            tl.frame_of_label[l->label] = index;
            tl.label_of_frame[index] = l->label;
            break;
        }
        default:
            break;
        }
    }
    // Drops the frame opened by the last ShowFrame, along with any records that came after it. Two
    // ShowFrames make 1 + 2 entries, of which 2 remain.
    tl.frames.pop_back();
    // A body without ShowFrame still gets a frame 0 to enter. Frames the header counts but the
    // body never shows are not made up: players bound frame indices by frames.size().
    if (tl.frames.empty())
        tl.frames.emplace_back();

    // Asks the dictionary's shared allowance before the per-depth list is allocated. On refusal
    // the timeline shrinks to one empty frame with max_depth 0, so the code below still runs, with
    // a single record.
    if (dictionary != nullptr && !dictionary->take_depth_records(uint64_t{tl.max_depth} + 1)) {
        log_warning("SWF_Loading", file_name() + ": DefineSprite " + std::to_string(character_id) +
                                       ": frame 0 would hold " + std::to_string(uint64_t{tl.max_depth} + 1) +
                                       " depth records, more than a file of this size may make; the sprite is empty");
        tl.frames.assign(1, PlacementList());
        tl.max_depth = 0;
        tl.frame_of_label.clear();
        tl.label_of_frame.clear();
    }
    // Starts with a Remove for each depth, so that entering frame 0 also clears depths it does not
    // fill. With max_depth 3 and one Place at depth 1, the list becomes Remove 0, Place 1, Remove
    // 2, Remove 3.
    PlacementList first(static_cast<size_t>(tl.max_depth) + 1);
    for (uint32_t d = 0; d <= tl.max_depth; ++d) {
        first[d].kind = PlacementRecord::Remove;
        first[d].depth = static_cast<uint16_t>(d);
    }
    for (const PlacementRecord& r : tl.frames[0]) {
        // Only placements raise max_depth: a remove at a deeper depth has no per-depth record
        // and is kept after them.
        if (r.kind >= PlacementRecord::Place && r.kind <= PlacementRecord::Replace && r.depth < first.size())
            combine_record(first[r.depth], r);
        else
            first.push_back(r);
    }
    tl.frames[0] = std::move(first);
    for (PlacementList& f : tl.frames)
        f.shrink_to_fit();

    if (owns_tags)
        for (SWFTag* t : tags)
            delete t;
    // Swapping with a temporary gives the memory back, which clear() would not do. It also leaves
    // the destructor no pointers that were already deleted above.
    std::vector<SWFTag*>().swap(tags);
    std::vector<uint16_t>().swap(tags_per_frame);
}

DisplayObject* DefineSprite::instantiate() {
    // The timeline is filled only by build(), so this has to come before the hook sees it. Without
    // a make_movie_clip hook the result is null.
    ensure_built();
    return loader_hooks().make_movie_clip != nullptr ? loader_hooks().make_movie_clip(*this, playing_timeline())
                                                      : nullptr;
}

bool DefineSprite::merge_animation(DefineSprite& other) {
    // Uses the other sprite's merged timeline if it has one, so a part that was itself extended
    // brings its appended frames along.
    const Timeline& src = other.merged ? *other.merged : other.timeline;
    // The limit is tested before anything is touched, which is what makes a false result mean that
    // nothing changed.
    const size_t existing = merged ? merged->dictionaries.size() : timeline.dictionaries.size();
    if (existing + src.dictionaries.size() > kMaxTimelineDictionaries) {
        log_warning("SWF_Loading", file_name() + ": DefineSprite " + std::to_string(character_id) +
                                       ": too many appended animations (" + std::to_string(existing) + " + " +
                                       std::to_string(src.dictionaries.size()) + " dictionaries, at most " +
                                       std::to_string(kMaxTimelineDictionaries) + ")");
        return false;
    }
    // The first merge copies the built timeline and later ones extend that same copy; timeline
    // itself is never altered here.
    if (!merged)
        merged = std::make_unique<Timeline>(timeline);
    Timeline& m = *merged;
    // The part's frames land after the frames that exist: a header count that promises more
    // frames than the body shows would put the part's labels and ratios past its frames.
    const auto F = static_cast<uint32_t>(m.frames.size());
    const auto D = static_cast<uint32_t>(m.dictionaries.size());
    m.frame_count += src.frame_count;
    m.dictionaries.insert(m.dictionaries.end(), src.dictionaries.begin(), src.dictionaries.end());
    m.frames.reserve(m.frame_count);
    if (m.frames.empty())
        m.frames.emplace_back();
    // Keeps the rule from build() that frame 0 has a record for each depth. If the target reached
    // depth 3 and the part reaches 5, Removes for 4 and 5 are added.
    for (uint32_t d = m.max_depth + 1; d <= src.max_depth; ++d) {
        PlacementRecord rec;
        rec.kind = PlacementRecord::Remove;
        rec.depth = static_cast<uint16_t>(d);
        m.frames[0].push_back(rec);
    }
    for (const PlacementList& f : src.frames) {
        PlacementList copy = f;
        for (PlacementRecord& r : copy) {
            // Shifts the index past the target's own dictionaries, which were appended to in the
            // same order. With D = 1, the part's index 0 becomes 1 and still finds the part's
            // dictionary.
            r.dictionary_index = static_cast<uint8_t>(r.dictionary_index + D);
            if (r.kind != PlacementRecord::Action && r.kind != PlacementRecord::Script)
                r.ratio = static_cast<uint16_t>(r.ratio + F);
        }
        m.frames.push_back(std::move(copy));
    }
    // Frame numbers move by F: with 10 frames present, a label on the part's frame 2 now names
    // frame 12. A label that both timelines have ends up naming the part's frame.
    for (const auto& [label, frame] : src.frame_of_label)
        m.frame_of_label[label] = static_cast<int32_t>(F) + frame;
    for (const auto& [frame, label] : src.label_of_frame)
        m.label_of_frame[static_cast<int32_t>(F) + frame] = label;
    m.max_depth = std::max(m.max_depth, src.max_depth);
    // Cached frames describe the timeline before the merge, so they are marked invalid and their
    // memory is released.
    m.frame_cache_valid.exchange(0);
    std::vector<PlacementList>().swap(m.frame_cache);
    return true;
}

namespace {

SWFTag* find_symbol(const std::vector<SWF*>& loaded, const std::string& name) {
    // Walks backwards so that the file loaded last wins. A file that lists the name but has no
    // character for its id does not end the search; earlier files are still tried.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        const auto found = (*it)->dictionary.symbol_classes.find(name);
        if (found != (*it)->dictionary.symbol_classes.end())
            if (SWFTag* tag = (*it)->dictionary.get_character(static_cast<uint32_t>(found->second)))
                return tag;
    }
    return nullptr;
}

} // namespace

void process_animation_merges(SWF& file, const std::vector<SWF*>& loaded) {
    static constexpr std::string_view kPrefix = "_Append_";
    // The table is a hash map; merging in name order keeps the chaining of several parts
    // onto one target the same from run to run.
    std::vector<std::pair<std::string, int32_t>> entries(file.dictionary.symbol_classes.begin(),
                                                         file.dictionary.symbol_classes.end());
    std::sort(entries.begin(), entries.end());
    for (const auto& [name, id] : entries) {
        if (id == 0 || name.compare(0, kPrefix.size(), kPrefix) != 0)
            continue;
        // The part comes from this file, but its target may be in any loaded file: "_Append_Hero"
        // extends the sprite whose symbol name is "Hero".
        auto* target = dynamic_cast<DefineSprite*>(find_symbol(loaded, name.substr(kPrefix.size())));
        auto* part = dynamic_cast<DefineSprite*>(file.dictionary.get_character(static_cast<uint32_t>(id)));
        // A sprite must not be merged with itself: once it has a merged timeline, source and
        // destination would be the same object, and the loop would append to the frame list it is
        // walking.
        if (target == nullptr || part == nullptr || target == part) {
            log_warning("auto", "Append movieclip: " + name + " could not locate original movieclip to append to");
            continue;
        }
        target->merge_animation(*part);
    }
}

} // namespace brennic::swf
