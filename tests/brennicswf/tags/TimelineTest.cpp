// Control tags and sprite timelines: placement records, frame 0 expansion, labels, sprites
// that hold characters, and animation merges.
#include <gtest/gtest.h>

#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/ControlTags.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/DefineSprite.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace swftest;
using swf::PlacementRecord;

namespace {

// Builds small SWF files in memory from tag bytes, loads them, and checks the parsed tags and the
// timelines made from them. Helpers such as this 100 by 100 square, whose four relative edges
// return to their start, supply the character that later placements refer to by id. The loaded
// file holds its tags and characters in its dictionary; the root and the sprites each have a
// timeline of frames made of placement records. Frame 0 is expanded to a record per depth, while
// later frames list only their changes, so an index into a frame means a depth only where a frame
// 0 is read. The merge tests join the timelines of sprites, from two files or from one.
std::vector<uint8_t> square(uint16_t id) {
    return tag(2, define_shape_body(id, {{0xFF0000FF}}, {},
                                    {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 100}, {Edge::Line, 0, 100},
                                     {Edge::Line, -100}, {Edge::Line, 0, -100}}));
}

swf::DefineSprite* sprite(swf::SWF& s, uint16_t id) { return s.dictionary.get_sprite(id); }

TEST(ControlTags, PlaceObject2MoveWithMatrixOnly) {
    Place2 p;
    p.depth = 7;
    p.move = true;
    p.has_matrix = true;
    p.tx = 40;
    p.ty = -60;
    auto s = load(file(cat({show_frame(), place2(p), show_frame()}), 2));
    ASSERT_TRUE(s->ok()) << s->error;
    // Index 0 is the leading ShowFrame, so the placement is the second tag.
    auto* po = dynamic_cast<swf::PlaceObject*>(s->dictionary.tags[1]);
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->depth, 7);
    EXPECT_EQ(po->flags, swf::PlaceObject::Move | swf::PlaceObject::HasMatrix);
    // Translations are written in twips, twenty to a pixel: 40 / 20 = 2 and -60 / 20 = -3.
    EXPECT_FLOAT_EQ(po->matrix.tx, 2.0f);
    EXPECT_FLOAT_EQ(po->matrix.ty, -3.0f);
    EXPECT_EQ(po->clip_depth, 0);
    EXPECT_EQ(po->character, 0);
    const auto& frame1 = s->dictionary.get_root()->timeline.frames[1];
    // Frame 1 is not expanded by depth: it holds the single change, although that change is at
    // depth 7.
    ASSERT_EQ(frame1.size(), 1u);
    EXPECT_EQ(frame1[0].kind, PlacementRecord::Modify);
    EXPECT_EQ(frame1[0].present, PlacementRecord::HasMatrix);
    EXPECT_EQ(frame1[0].depth, 7);
}

// Writes a PlaceObject3 body in the order the format fixes: two flag bytes, depth, class name,
// character, name, blend mode. Each optional field is written only when its flag is set, since the
// reader finds the later fields by skipping exactly those the flags announce. The filter bit 0x01
// can be set, but no filter list follows it.
std::vector<uint8_t> place3(uint8_t second_flags, bool name, const std::string& class_name, uint8_t blend) {
    Bits w;
    w.bits(0, 1);
    w.bits(0, 1);
    w.bits(name ? 1 : 0, 1);
    w.bits(0, 3);
    w.bits(1, 1); // has character
    w.bits(0, 1); // move
    w.u8(0);
    // Replaces the byte just appended, so the second flag byte goes in whole instead of bit by
    // bit.
    w.bytes.back() = second_flags;
    w.u16(2); // depth
    if (second_flags & 0x08)
        w.str(class_name);
    w.u16(1); // character
    if (name)
        w.str("inst");
    if (second_flags & 0x02)
        w.u8(blend);
    return tag(70, w.bytes);
}

TEST(ControlTags, PlaceObject3ReadsClassNameAndBlendMode) {
    // Second flag byte: bit 3 HasClassName, bit 1 HasBlendMode.
    auto s = load(file(cat({square(1), place3(0x0A, true, "my.Class", 5), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    auto* po = dynamic_cast<swf::PlaceObject*>(s->dictionary.tags[1]);
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->version, 3);
    EXPECT_EQ(po->character, 1);
    EXPECT_EQ(po->name, "inst");
    // This is not bit 0 of the byte in the file: 0x0A has that bit clear, yet flags2 has it set.
    // The loaded field therefore has a layout of its own.
    EXPECT_EQ(po->flags2 & 1, 1);
    EXPECT_EQ(po->blend_mode, 5);
    // Index 2 is depth 2, as frame 0 has records for depths 0 and 1 before it.
    const auto& rec = s->dictionary.get_root()->timeline.frames[0][2];
    EXPECT_EQ(rec.kind, PlacementRecord::Place);
    EXPECT_EQ(rec.blend_mode, 5);
    EXPECT_STREQ(rec.name, "inst");
    EXPECT_EQ(rec.present, 0x1F);
}

TEST(ControlTags, FiltersRefuseTheFileUnlessFatal) {
    LogCapture log;
    auto s = load(file(cat({place3(0x01, false, "", 0), show_frame()})), false, "f.swf");
    EXPECT_FALSE(s->ok());
    // The name given to load is part of the message, so the error tells which file was refused.
    EXPECT_NE(s->error.find("ERROR: FILTERS NOT SUPPORTED f.swf"), std::string::npos) << s->error;
}

TEST(ControlTagsDeathTest, FiltersAreFatalInTheGame) {
    StderrSink sink;
    // The same bytes as in the test above; only the second argument of load turns the refusal into
    // a process exit. The death test matches its text against what the dying child process writes
    // to stderr.
    EXPECT_DEATH(load(file(cat({place3(0x01, false, "", 0), show_frame()})), true, "f.swf"),
                 "ERROR: FILTERS NOT SUPPORTED f.swf");
}

// The two removal tags differ in size: tag 5 carries character and depth, 4 bytes, while tag 28
// carries the depth alone, 2 bytes.
TEST(ControlTags, PlaceObject1WarnsAndRemoveObjectSizes) {
    LogCapture log;
    Bits p1;
    p1.u16(1);
    p1.u16(3);
    p1.matrix(20, 20);
    Bits r1;
    r1.u16(1);
    r1.u16(3);
    Bits r2;
    r2.u16(4);
    auto s = load(file(cat({square(1), tag(4, p1.bytes), show_frame(), tag(5, r1.bytes), tag(28, r2.bytes), show_frame()}), 2));
    ASSERT_TRUE(s->ok()) << s->error;
    EXPECT_TRUE(log.contains("SWF_Loading|Warning: color transform not supported on PlaceObject1"));
    auto* po = dynamic_cast<swf::PlaceObject*>(s->dictionary.tags[1]);
    EXPECT_EQ(po->flags, 0x60);
    // The tags in order are shape, placement, ShowFrame, then the two removals, hence indices 3
    // and 4.
    auto* rem1 = dynamic_cast<swf::RemoveObject*>(s->dictionary.tags[3]);
    auto* rem2 = dynamic_cast<swf::RemoveObject*>(s->dictionary.tags[4]);
    EXPECT_EQ(rem1->character, 1);
    EXPECT_EQ(rem1->depth, 3);
    EXPECT_EQ(rem1->length, 4u);
    EXPECT_EQ(rem2->depth, 4);
    EXPECT_EQ(rem2->length, 2u);
    const auto& frames = s->dictionary.get_root()->timeline.frames;
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(frames[1].size(), 2u);
    EXPECT_EQ(frames[1][0].kind, PlacementRecord::Remove);
    // Nothing was ever placed at depth 4, yet its removal is still recorded, after the one for
    // depth 3.
    EXPECT_EQ(frames[1][1].depth, 4);
}

TEST(ControlTags, LastBackgroundColourWins) {
    auto s = load(file(cat({tag(9, {1, 2, 3}), tag(9, {10, 20, 30}), show_frame()})));
    ASSERT_TRUE(s->ok());
    EXPECT_EQ(s->background_color[0], 10);
    EXPECT_EQ(s->background_color[1], 20);
    EXPECT_EQ(s->background_color[2], 30);
    EXPECT_EQ(s->background_color[3], 255);
    // The first tag keeps its own colour though the second one overrides it for the file. Red is
    // the lowest byte: 1, 2, 3 with full alpha gives 0xFF030201.
    EXPECT_EQ(dynamic_cast<swf::SetBackgroundColor*>(s->dictionary.tags[0])->color, 0xFF030201u);
}

TEST(Sprite, PlacementAtDepthThreeExpandsFrameZero) {
    Place2 p;
    p.depth = 3;
    p.character = 1;
    auto s = load(file(cat({square(1), define_sprite(2, 1, cat({place2(p), show_frame()})), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineSprite* sp = sprite(*s, 2);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->timeline.max_depth, 3u);
    ASSERT_EQ(sp->timeline.frames.size(), 1u);
    const auto& f0 = sp->timeline.frames[0];
    // The deepest placement is at depth 3, so frame 0 has 3 + 1 records and the index equals the
    // depth. Depths with no placement get a Remove, which clears whatever later frames left there
    // when playback returns to frame 0.
    ASSERT_EQ(f0.size(), 4u);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(f0[d].kind, PlacementRecord::Remove);
        EXPECT_EQ(f0[d].depth, d);
    }
    EXPECT_EQ(f0[3].kind, PlacementRecord::Place);
    EXPECT_EQ(f0[3].character, 1);
    EXPECT_EQ(f0[3].present, 0x1F); // a placement gets name, matrix, colour, clip depth, blend
    // The sprite's inner tags are not kept once its timeline is built.
    EXPECT_TRUE(sp->tags.empty());
}

TEST(Sprite, LabelsBeforeFirstShowFrameNameFrameZero) {
    auto s = load(file(cat({define_sprite(2, 2, cat({frame_label("start"), show_frame(), frame_label("end"),
                                                      frame_label("end2"), show_frame()})),
                            show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineSprite* sp = sprite(*s, 2);
    // A label belongs to the frame that the next ShowFrame closes. Both "end" and "end2" come
    // before the second ShowFrame, so both lead to frame 1, but the reverse map has room for one
    // name per frame and keeps the later.
    EXPECT_EQ(sp->timeline.frame_of_label.at("start"), 0);
    EXPECT_EQ(sp->timeline.frame_of_label.at("end"), 1);
    EXPECT_EQ(sp->timeline.label_of_frame.at(1), "end2");
}

// The placement is pending when the body ends, and with no ShowFrame to close its frame it never
// reaches the timeline. One frame still exists, so code that reads frame 0 finds it.
TEST(Sprite, WithoutShowFrameHasAnEmptyFrameZero) {
    Place2 p;
    p.depth = 2;
    p.character = 1;
    auto s = load(file(cat({square(1), define_sprite(2, 1, place2(p)), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineSprite* sp = sprite(*s, 2);
    ASSERT_EQ(sp->timeline.frames.size(), 1u);
    for (const auto& r : sp->timeline.frames[0])
        EXPECT_NE(r.kind, PlacementRecord::Place);
}

TEST(Sprite, MoreShowFramesThanCountedAreBounded) {
    std::vector<uint8_t> inner;
    for (int i = 0; i < 50; ++i)
        inner = cat({inner, place2(Place2{static_cast<uint16_t>(1 + i), 1}), show_frame()});
    auto s = load(file(cat({square(1), define_sprite(2, 1, inner), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineSprite* sp = sprite(*s, 2);
    // The frames come from the 50 ShowFrame tags in the body; frame_count still reports the 1 from
    // the header. The two can differ in either direction, so frames must be indexed by its own
    // size.
    EXPECT_EQ(sp->timeline.frames.size(), 50u);
    EXPECT_EQ(sp->timeline.frame_count, 1u);
}

TEST(Sprite, HeaderFrameCountReservesNoMoreThanTheBodyHolds) {
    auto s = load(file(cat({define_sprite(2, 65535, show_frame()), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineSprite* sp = sprite(*s, 2);
    // The opposite mismatch: the header claims the largest 16-bit count, while the body shows one
    // frame.
    EXPECT_EQ(sp->timeline.frame_count, 65535u);
    EXPECT_EQ(sp->timeline.frames.size(), 1u);
    EXPECT_LE(sp->timeline.frames.capacity(), 3u); // bounded by the two tags of the body
}

TEST(Sprite, CharacterTagsInsideASpriteAreNotRegistered) {
    auto s = load(file(cat({define_sprite(2, 1, cat({square(9), show_frame()})), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineSprite* sp = sprite(*s, 2);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(s->dictionary.character_at(9), nullptr);
    // Three entries cover ids 0 to 2; the inner shape with id 9 has not enlarged the table.
    EXPECT_EQ(s->dictionary.characters.size(), 3u);
}

TEST(Sprite, DamagedSpriteRefusesTheFile) {
    // The inner tag claims 40 bytes; the sprite body holds fewer.
    std::vector<uint8_t> inner = {static_cast<uint8_t>(43 << 6 | 40), static_cast<uint8_t>(43 >> 2), 'a', 0};
    // The last argument leaves out the sprite's End tag. Here the overlong inner tag is what
    // fails; in the second file below the inner tag is whole and the missing End alone is the
    // error.
    auto s = load(file(cat({define_sprite(2, 1, inner, false), show_frame()})), false, "sp.swf");
    EXPECT_FALSE(s->ok());
    EXPECT_NE(s->error.find("DefineSprite"), std::string::npos) << s->error;
    EXPECT_NE(s->error.find("sp.swf"), std::string::npos) << s->error;
    auto s2 = load(file(cat({define_sprite(2, 1, show_frame(), false), show_frame()})), false, "sp2.swf");
    EXPECT_FALSE(s2->ok());
    EXPECT_NE(s2->error.find("End tag"), std::string::npos) << s2->error;
}

TEST(Sprite, RatioIsKeptOnlyWhenGiven) {
    Place2 a;
    a.depth = 1;
    a.character = 1;
    a.ratio = 9;
    Place2 b;
    b.depth = 1;
    b.move = true;
    // Move together with a character means Replace: the object at the depth gives way to a new
    // one.
    b.character = 1;
    auto s = load(file(cat({square(1), define_sprite(2, 2, cat({place2(a), show_frame(), place2(b), show_frame()})),
                            show_frame()})));
    ASSERT_TRUE(s->ok());
    const auto& tl = sprite(*s, 2)->timeline;
    // Frame 0 is indexed by depth, so depth 1 is at [1]; frame 1 holds only its one change, at
    // [0].
    EXPECT_EQ(tl.frames[0][1].ratio, 9);
    EXPECT_EQ(tl.frames[0][1].present & PlacementRecord::HasRatio, PlacementRecord::HasRatio);
    EXPECT_EQ(tl.frames[1][0].kind, PlacementRecord::Replace);
    EXPECT_EQ(tl.frames[1][0].present & PlacementRecord::HasRatio, 0);
}

// Places character 1 on frame 0 and puts the label before the third ShowFrame, so it names frame
// 2. With fewer than three frames the label is never written.
std::vector<uint8_t> frames_sprite(uint16_t id, int frames, uint16_t depth, const char* label) {
    std::vector<uint8_t> inner = place2(Place2{depth, 1});
    for (int i = 0; i < frames; ++i) {
        if (i == 2)
            inner = cat({inner, frame_label(label)});
        inner = cat({inner, show_frame()});
    }
    return define_sprite(id, static_cast<uint16_t>(frames), inner);
}

TEST(Sprite, MergeAppendsFramesLabelsAndShiftsIndices) {
    auto target_file = load(file(cat({square(1), frames_sprite(2, 5, 1, "t"), symbol_class({{2, "Walk"}}), show_frame()})));
    auto part_file = load(file(cat({square(1), frames_sprite(3, 10, 4, "p"), symbol_class({{3, "_Append_Walk"}}), show_frame()})));
    ASSERT_TRUE(target_file->ok() && part_file->ok());
    std::vector<swf::SWF*> loaded = {target_file.get(), part_file.get()};
    // The part's exported name, "_Append_" followed by "Walk", selects the sprite exported as
    // "Walk" among the loaded files.
    swf::process_animation_merges(*part_file, loaded);
    swf::DefineSprite* target = sprite(*target_file, 2);
    ASSERT_NE(target->merged, nullptr);
    const swf::Timeline& m = *target->merged;
    EXPECT_EQ(m.frame_count, 15u);
    ASSERT_EQ(m.frames.size(), 15u);
    EXPECT_EQ(m.dictionaries.size(), 2u);
    // The part's label was on its frame 2 and the target has 5 frames: 5 + 2 = 7. The target's own
    // label stays at 2.
    EXPECT_EQ(m.frame_of_label.at("p"), 7);
    EXPECT_EQ(m.frame_of_label.at("t"), 2);
    EXPECT_EQ(m.label_of_frame.at(7), "p");
    EXPECT_EQ(m.max_depth, 4u);
    // Returning to frame 0 also clears the depths only the part uses.
    EXPECT_EQ(m.frames[0].back().kind, PlacementRecord::Remove);
    EXPECT_EQ(m.frames[0].back().depth, 4);
    // Merged frame 5 is the part's expanded frame 0, so [4] is its depth 4. Character ids are
    // looked up per file, hence dictionary index 1 for the part. No ratio was given, so the record
    // carries the frame it is placed on, shifted to 5.
    const PlacementRecord& placed = m.frames[5][4];
    EXPECT_EQ(placed.kind, PlacementRecord::Place);
    EXPECT_EQ(placed.dictionary_index, 1);
    EXPECT_EQ(placed.ratio, 5);
    EXPECT_EQ(target->timeline.frames.size(), 5u); // the original stays
    EXPECT_EQ(&target->playing_timeline(), target->merged.get());

    // A second merge chains after the first.
    swf::DefineSprite* part = sprite(*part_file, 3);
    // The offset is now the merged length, 15, and not the target's own 5: the new placement lands
    // on frame 15, with the next dictionary index, 2.
    ASSERT_TRUE(target->merge_animation(*part));
    EXPECT_EQ(target->merged->frame_count, 25u);
    EXPECT_EQ(target->merged->frames[15][4].dictionary_index, 2);
    EXPECT_EQ(target->merged->frames[15][4].ratio, 15);
}

// A target whose header counts five frames but whose body shows two: the part's frames, labels
// and ratios start at the third frame, where its frames are.
TEST(Sprite, MergeShiftsByTheFramesThatExist) {
    auto target_file = load(file(cat({square(1), define_sprite(2, 5, cat({place2(Place2{1, 1}), show_frame(), show_frame()})),
                                      symbol_class({{2, "Walk"}}), show_frame()})));
    auto part_file = load(file(cat({square(1), frames_sprite(3, 4, 1, "p"), symbol_class({{3, "_Append_Walk"}}), show_frame()})));
    ASSERT_TRUE(target_file->ok() && part_file->ok());
    std::vector<swf::SWF*> loaded = {target_file.get(), part_file.get()};
    swf::process_animation_merges(*part_file, loaded);
    const swf::Timeline& m = *sprite(*target_file, 2)->merged;
    // 2 existing frames + 4 appended = 6. Shifting by the header's 5 would put the label on frame
    // 7, past the end.
    ASSERT_EQ(m.frames.size(), 6u);
    EXPECT_EQ(m.frame_of_label.at("p"), 4) << "frame 2 of the part, after the target's two";
    EXPECT_EQ(m.frames[2][1].ratio, 2);
}

TEST(Sprite, MergeWithoutTargetOnlyWarns) {
    LogCapture log;
    auto part_file = load(file(cat({frames_sprite(3, 2, 1, "p"), symbol_class({{3, "_Append_Nobody"}}), show_frame()})));
    std::vector<swf::SWF*> loaded = {part_file.get()};
    swf::process_animation_merges(*part_file, loaded);
    // A warning, not a mere log line: the modder whose clip names no original is told.
    EXPECT_TRUE(log.warned("Append movieclip: _Append_Nobody could not locate original movieclip to append to"));
}

TEST(Sprite, MergesBeyondTheDictionaryIndexAreRefused) {
    LogCapture log;
    auto f = load(file(cat({square(1), frames_sprite(2, 1, 1, "a"), frames_sprite(3, 1, 1, "b"), show_frame()})));
    swf::DefineSprite* target = sprite(*f, 2);
    swf::DefineSprite* part = sprite(*f, 3);
    int accepted = 0;
    for (int i = 0; i < 300; ++i)
        accepted += target->merge_animation(*part) ? 1 : 0;
    // The target's own dictionary takes index 0, which leaves 1 to 255 for appended parts. The
    // other 45 calls return false and add no dictionary.
    EXPECT_EQ(accepted, 255);
    EXPECT_EQ(target->merged->dictionaries.size(), 256u);
    EXPECT_EQ(target->merged->frames.back()[1].dictionary_index, 255);
    EXPECT_TRUE(log.contains("too many appended animations"));
}

TEST(Sprite, RemoveDeeperThanAnyPlacementInFrameZero) {
    // Found by fuzzing: frame 0 removes depth 300 while nothing is placed deeper than 1.
    Bits rem;
    rem.u16(300);
    Place2 p;
    p.depth = 1;
    p.character = 1;
    auto s = load(file(cat({square(1), place2(p), tag(28, rem.bytes), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    const auto& f0 = s->dictionary.get_root()->timeline.frames[0];
    // Depths 0 and 1 get their records, and the removal is added as a third one instead of
    // widening the frame to 301. Its index is therefore not its depth.
    ASSERT_EQ(f0.size(), 3u);
    EXPECT_EQ(f0[1].kind, PlacementRecord::Place);
    EXPECT_EQ(f0[2].kind, PlacementRecord::Remove);
    EXPECT_EQ(f0[2].depth, 300);
}

TEST(Sprite, CombiningRecords) {
    PlacementRecord t;
    t.kind = PlacementRecord::Place;
    t.character = 5;
    t.present = 0x1F;
    PlacementRecord r;
    r.kind = PlacementRecord::Replace;
    r.character = 6;
    r.ratio = 3;
    r.present = PlacementRecord::HasMatrix;
    r.matrix.tx = 4;
    // Folds the later record into the earlier one at the same depth. Place followed by Replace
    // remains a Place, now with the new character and matrix. The ratio is taken over too,
    // although r.present names only the matrix.
    swf::combine_record(t, r);
    EXPECT_EQ(t.kind, PlacementRecord::Place);
    EXPECT_EQ(t.character, 6);
    EXPECT_EQ(t.ratio, 3);
    EXPECT_EQ(t.matrix.tx, 4);
    PlacementRecord remove;
    remove.kind = PlacementRecord::Remove;
    remove.depth = 2;
    swf::combine_record(t, remove);
    EXPECT_EQ(t.kind, PlacementRecord::Remove);
    PlacementRecord action;
    action.kind = PlacementRecord::Action;
    swf::combine_record(t, action);
    // An Action record does not change what the depth holds, so the kind remains Remove.
    EXPECT_EQ(t.kind, PlacementRecord::Remove);
}

} // namespace

namespace {

// A sprite body of a few bytes that places one object at the deepest depth: frame 0 then holds
// 65,536 per-depth records. A small file of such sprites may only make as many records as its
// size allows (at least 2^20); the sprite that would pass the cap is built empty.
TEST(Sprite, DeepSpritesStopAtTheFilesDepthRecordBudget) {
    Place2 deep;
    deep.depth = 65535;
    deep.character = 1;
    std::vector<uint8_t> tags = square(1);
    // One sprite more than the budget allows: 16 x 65,536 = 1,048,576 = 2^20, so the seventeenth
    // is the first to pass it.
    const int sprites = 17;
    for (int i = 0; i < sprites; ++i)
        tags = cat({tags, define_sprite(static_cast<uint16_t>(2 + i), 1, cat({place2(deep), show_frame()}))});
    auto s = load(file(cat({tags, show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    // 16 x 65,536 records fill the 2^20 floor exactly (the file is far too small to raise it).
    for (int i = 0; i < sprites; ++i) {
        swf::DefineSprite* sprite = s->dictionary.get_sprite(static_cast<uint32_t>(2 + i));
        ASSERT_NE(sprite, nullptr);
        const auto& f0 = sprite->timeline.frames.at(0);
        if (i < 16) {
            EXPECT_EQ(f0.size(), 65536u) << "sprite " << i;
            EXPECT_EQ(f0[65535].kind, PlacementRecord::Place);
        } else {
            // Passing the budget does not refuse the file: the sprite is still registered and has
            // a frame 0, reduced to a single Remove.
            EXPECT_EQ(f0.size(), 1u) << "sprite " << i;
            EXPECT_EQ(f0[0].kind, PlacementRecord::Remove);
        }
    }
}

}  // namespace
