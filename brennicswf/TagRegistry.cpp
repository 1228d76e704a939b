// The tag-code table: which class each code makes, the codes other parts of the player
// register, and the diagnostic tag names.
#include <array>
#include <atomic>

#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/ControlTags.h"
#include "brennicswf/tags/DefineBits.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/DefineSprite.h"
#include "brennicswf/tags/DefineText.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/tags/DoAction.h"
#include "brennicswf/tags/SymbolClass.h"

namespace brennic::swf {

namespace {

// Decides which object a tag code makes and what name it is logged under. make_registered_tag
// looks first in a table of atomic factory pointers, filled by register_tag_factory, and then in
// the built-in switch; a null answer leaves the choice of a plain tag to the caller. Both tables
// have kCodes entries because an SWF record header holds the code in 10 bits, giving 0 to 1023,
// and each lookup checks that bound before indexing.
constexpr size_t kCodes = 1024;

// The constructor argument tells apart the variants of a tag that share a class: codes 2, 22, 32
// and 83 all make a DefineShape, with 1, 2, 3 and 4. A new variant therefore needs both its own
// case here and support for its number in the class.
SWFTag* make_builtin(uint16_t code) {
    switch (code) {
    case 1: return new ShowFrame();
    case 2: return new DefineShape(1);
    case 4: return new PlaceObject(1);
    case 5: return new RemoveObject(1);
    case 6: return new DefineBitsJPEG(1);
    case 8: return new JPEGTables();
    case 9: return new SetBackgroundColor();
    case 10: return new DefineFont(1);
    case 11: return new DefineText(1);
    case 12: return new DoAction();
    case 20: return new DefineBitsLoseless(1);
    case 21: return new DefineBitsJPEG(2);
    case 22: return new DefineShape(2);
    case 26: return new PlaceObject(2);
    case 28: return new RemoveObject(2);
    case 32: return new DefineShape(3);
    case 33: return new DefineText(2);
    case 35: return new DefineBitsJPEG(3);
    case 36: return new DefineBitsLoseless(2);
    case 37: return new DefineEditText();
    case 39: return new DefineSprite();
    case 43: return new FrameLabel();
    case 48: return new DefineFont(2);
    case 56: return new SymbolClass();
    case 70: return new PlaceObject(3);
    case 75: return new DefineFont(3);
    // Codes 56 and 76 share one class and pass no number, so only the tag's code field, set after
    // construction, tells them apart.
    case 76: return new SymbolClass();
    case 82: return new DoABC();
    case 83: return new DefineShape(4);
    case 90: return new DefineBitsJPEG(4);
    default: return nullptr;
    }
}

// A function-local static exists from the first call on, so registration works even from another
// file's static initialiser. Null entries mean that no factory is registered.
std::array<std::atomic<TagFactory>, kCodes>& factories() {
    static std::array<std::atomic<TagFactory>, kCodes> table{};
    return table;
}

struct TagNames {
    std::array<const char*, kCodes> names;
    TagNames() {
        // Every entry gets a valid string first, so gaps in the list below, such as 3, never yield
        // null.
        names.fill("Unknown Tag");
        const std::pair<uint16_t, const char*> known[] = {
            {0, "End"}, {1, "ShowFrame"}, {2, "DefineShape"}, {4, "PlaceObject"}, {5, "RemoveObject"},
            {6, "DefineBits"}, {7, "DefineButton"}, {8, "JPEGTables"}, {9, "SetBackgroundColor"},
            {10, "DefineFont"}, {11, "DefineText"}, {12, "DoAction"}, {13, "DefineFontInfo"},
            {14, "DefineSound"}, {15, "StartSound"}, {17, "DefineButtonSound"}, {18, "SoundStreamHead"},
            {19, "SoundStreamBlock"}, {20, "DefineBitsLossless"}, {21, "DefineBitsJPEG2"},
            {22, "DefineShape2"}, {23, "DefineButtonCxform"}, {24, "Protect"}, {26, "PlaceObject2"},
            {28, "RemoveObject2"}, {32, "DefineShape3"}, {33, "DefineText2"}, {34, "DefineButton2"},
            {35, "DefineBitsJPEG3"}, {36, "DefineBitsLossless2"}, {37, "DefineEditText"},
            {39, "DefineSprite"}, {43, "FrameLabel"}, {45, "SoundStreamHead2"}, {46, "DefineMorphShape"},
            {48, "DefineFont2"}, {56, "ExportAssets"}, {57, "ImportAssets"}, {58, "EnableDebugger"},
            {59, "DoInitAction"}, {60, "DefineVideoStream"}, {61, "VideoFrame"}, {62, "DefineFontInfo2"},
            {64, "EnableDebugger2"}, {65, "ScriptLimits"}, {66, "SetTabIndex"}, {69, "FileAttributes"},
            {70, "PlaceObject3"}, {71, "ImportAssets2"}, {73, "DefineFontAlignZones"},
            {74, "CSMTextSettings"}, {75, "DefineFont3"}, {76, "SymbolClass"}, {77, "Metadata"},
            {78, "DefineScalingGrid"}, {82, "DoABC"}, {83, "DefineShape4"}, {84, "DefineMorphShape2"},
            {86, "DefineSceneAndFrameLabelData"}, {87, "DefineBinaryData"}, {88, "DefineFontName"},
            {89, "StartSound2"}, {90, "DefineBitsJPEG4"}, {91, "DefineFont4"}, {93, "EnableTelemetry"},
        };
        for (const auto& [code, name] : known)
            names[code] = name;
    }
};

} // namespace

SWFTag* make_registered_tag(uint16_t code) {
    // A registered factory replaces the built-in class entirely: if it returns null, the switch is
    // not tried.
    if (code < kCodes)
        if (TagFactory f = factories()[code].load(std::memory_order_acquire))
            return f(code);
    return make_builtin(code);
}

// Storing null brings the built-in class back, and codes of 1024 or more are ignored. The release
// store pairs with the acquire load in make_registered_tag, so a loading thread sees whatever the
// registering thread prepared beforehand.
void register_tag_factory(uint16_t code, TagFactory factory) {
    if (code < kCodes)
        factories()[code].store(factory, std::memory_order_release);
}

// The result points to a string literal, so callers may keep it and must not free it.
const char* tag_name(uint16_t code) {
    static const TagNames table;
    return code < kCodes ? table.names[code] : "Unknown Tag";
}

} // namespace brennic::swf
