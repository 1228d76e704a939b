// Fuzz target: the bytes are a method body's code, decoded and run as the frame script of
// frames 2 and 5 of a ten-frame clip, with its instruction budget on. The pools hold every
// built-in name, a label, a bound name and a few numbers, so that short operands reach them.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "SwfFuzzSupport.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/util/BitStream.h"
#include "brennicswf/util/ScriptBindings.h"
#include "tests/brennicswf/renderer/AbcAssembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brennic;
    using namespace brennic::swf;
    fuzz_swf::quiet_log();
    static const bool bound = [] {
        ScriptBindings::global().bind_function("Report", [](double) {});
        ScriptBindings::global().bind_function("Report", [](MovieClip* clip) { clip->restart(); });
        return true;
    }();
    (void)bound;
    if (size > 4096)
        return 0;
    abcasm::Abc abc;
    for (const char* name : kAbcBuiltinNames)
        abc.name(name);
    abc.name("lbl");
    abc.name("Report");
    abc.int_const(1000);
    abc.int_const(std::numeric_limits<int32_t>::min());
    abc.int_const(-1);
    abc.uint_const(0xFFFFFFFFu);
    abc.double_const(-1.5);
    abc.double_const(1e30);
    abc.double_const(0.5);
    abc.method(abcasm::Code().raw(std::vector<uint8_t>(data, data + size)));
    const std::vector<uint8_t> body = abc.doabc_body();

    SWF file;
    file.options.data_faults_fatal = false;
    file.dictionary.owner = &file;
    auto* tag = new DoABC();
    tag->dictionary = &file.dictionary;
    file.dictionary.tags.push_back(tag);
    BitStream in(body.data() + 5, static_cast<uint32_t>(body.size() - 5)); // past the flags and name
    try {
        tag->decode_abc(in);
    } catch (const ReadError&) {
        return 0;
    }
    file.dictionary.doabc = tag;

    Timeline timeline;
    timeline.frames.resize(10);
    timeline.frame_of_label["lbl"] = 3;
    timeline.dictionaries.push_back(&file.dictionary);
    PlacementRecord script;
    script.kind = PlacementRecord::Script;
    script.set_method_index(0);
    timeline.frames[2].push_back(script);
    timeline.frames[5].push_back(script);

    auto* holder = new DisplayObjectContainer();
    auto* clip = new MovieClip(&timeline);
    holder->addChild(clip, true);
    clip->onParentFrame();
    for (int i = 0; i < 8; ++i)
        clip->advance(1.0);
    clip->gotoFrame(2);
    DisplayObject::release(holder);
    return 0;
}
