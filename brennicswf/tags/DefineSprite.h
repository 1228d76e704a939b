// DefineSprite: a timeline of control tags cut into frames by ShowFrame, read from a DefineSprite
// body or from the file's top-level tags (the root), built into placement records; plus the
// "_Append_" animation merges that extend a timeline with another sprite's frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/Timeline.h"

namespace brennic::swf {

class DefineSprite : public SWFTag {
public:
    uint16_t frame_count = 0;
    bool owns_tags = true;
    std::vector<SWFTag*> tags;
    std::vector<uint16_t> tags_per_frame;
    Timeline timeline;
    std::unique_ptr<Timeline> merged;
    std::vector<std::unique_ptr<char[]>> names;

    DefineSprite() = default;
    ~DefineSprite() override;

    void decode() override;
    void build() override;
    DisplayObject* instantiate() override;

    // Reads the control tags of the body. Tags that define characters are kept as plain tags:
    // a sprite never registers characters of its own.
    void parse_tags();
    // Appends `other`'s frames; false (nothing changed) when the one-byte dictionary index of
    // the records could not tell the merged parts apart any more.
    bool merge_animation(DefineSprite& other);

    // What instances play.
    Timeline& playing_timeline() { return merged ? *merged : timeline; }

private:
    bool parsed_ = false;
};

// Runs the "_Append_" merges of one file against every loaded file (most recent first), as the
// application does after all files are parsed.
void process_animation_merges(class SWF& file, const std::vector<SWF*>& loaded);

} // namespace brennic::swf
