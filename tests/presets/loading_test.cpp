// Applying presets: the stored forms, what a load announces, and the ways of choosing a preset.

#include "PresetTestSupport.h"
#include "presets/ZPresetData.h"

using namespace presettest;

using PresetLoading = PresetTest;

namespace {

// Document order is A, C, B, but the preset order puts the root's own presets before those in
// folders: index 0 is A, 1 is B and 2 is C. The tests below rely on these indices.
const char* const ThreePresets =
    "<Vandrelpresets><preset name=\"A\" v=\"a\"/><Directory Name=\"F\">"
    "<preset name=\"C\" v=\"c\"/></Directory><preset name=\"B\" v=\"b\"/></Vandrelpresets>";

// Gives an empty string when nothing was loaded, because back() on an empty vector is undefined.
std::string LastLoaded(Managed& m) {
    return m.loaded.empty() ? std::string() : m.loaded.back();
}

} // namespace

TEST_F(PresetLoading, PlainCompressedAndPlainTextBodiesLoad) {
    const std::string plain =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset name=\"P\" v=\"1\"><s/></preset>\n";
    struct Case {
        const char* name;
        std::string xml;
    };
    // Each stored form must hand the hook the same element. The third shows that compressed="1"
    // does not promise zlib data: the hex may also hold the XML text itself, so the loader has to
    // tell the two apart by the bytes.
    const Case cases[] = {
        {"plain", "<preset name=\"P\" v=\"1\"><s/></preset>"},
        {"zlib body", "<preset compressed=\"1\" name=\"P\">" + Hex(Deflate(plain)) + "</preset>"},
        {"plain text body", "<preset compressed=\"1\" name=\"P\">" + Hex(plain) + "</preset>"},
        // The zlib data ends right after the element's last ">".
        {"zlib body without a final line break", "<preset compressed=\"1\" name=\"P\">" +
                                                     Hex(Deflate(plain.substr(0, plain.size() - 1))) +
                                                     "</preset>"},
    };
    // A new Managed for each case keeps a result of the previous one from passing as this one's.
    for (const Case& c : cases) {
        Managed m;
        ZXmlItem preset;
        Parse(preset, c.xml);
        EXPECT_TRUE(m.presets.LoadPresetItem(preset, nullptr)) << c.name;
        EXPECT_EQ(LastLoaded(m), "<preset name=\"P\" v=\"1\"><s/></preset>") << c.name;
    }
}

TEST_F(PresetLoading, DamagedOrOversizedBodiesDoNotLoad) {
    // The 400 elements give the stream enough length for the cuts below. Dropping the last 4 bytes
    // removes only the zlib checksum: all the XML could still be inflated, yet the load must fail.
    std::string big = "<preset name=\"P\">";
    for (int32_t i = 0; i < 400; ++i)
        big += "<band q=\"" + std::to_string(i) + "\"/>";
    big += "</preset>";
    const std::string packed = Deflate(big);
    Managed m;
    for (const std::string& body :
         {packed.substr(0, packed.size() - 4), packed.substr(0, packed.size() / 2), std::string()}) {
        ZXmlItem preset;
        Parse(preset, "<preset compressed=\"1\" name=\"P\">" + Hex(body) + "</preset>");
        EXPECT_THROW(m.presets.LoadPresetItem(preset, nullptr), ZException) << body.size();
    }
    EXPECT_TRUE(m.loaded.empty());

    // The inflated size is bounded.
    ZMemoryStream bytes;
    bytes.Write(packed.data(), int32_t(packed.size()));
    ZXmlItem out;
    try {
        // The limit is inclusive: one byte less than the inflated size throws, the exact size
        // loads. The same stream is passed twice without being rewound in between, so the loader
        // has to read it from its start.
        ZLoadPresetXml(bytes, out, int64_t(big.size()) - 1);
        ADD_FAILURE() << "no limit";
    } catch (const ZException& e) {
        EXPECT_EQ(Str(e.GetMessage()), "The preset data is too large.");
    }
    ZLoadPresetXml(bytes, out, int64_t(big.size()));
    EXPECT_EQ(out.GetSubItemCount(), 400);
    // The check of a hex body must agree with the loader about the same limit.
    EXPECT_FALSE(ZIsValidPresetBody(Z(Hex(packed)), int64_t(big.size()) - 1));
    EXPECT_TRUE(ZIsValidPresetBody(Z(Hex(packed)), int64_t(big.size())));
}

TEST_F(PresetLoading, ChangeEventAndRefreshOnlyWhenTheHookChangedSomething) {
    Managed m;
    ZControl editor;
    m.presets.refreshControl = &editor;
    ChangeCounter counter;
    m.presets.changeEvent.AddHandler(&counter, &ChangeCounter::OnChange);
    ZXmlItem preset;
    Parse(preset, "<preset name=\"P\"/>");

    m.loadResult = false;
    EXPECT_FALSE(m.presets.LoadPresetItem(preset, &editor));
    // The event is posted, so a count of 0 proves something only after the queue has run.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(editor.GetRefreshCount(), 0);

    m.loadResult = true;
    EXPECT_TRUE(m.presets.LoadPresetItem(preset, &editor));
    EXPECT_EQ(counter.count, 0); // posted, not called
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(counter.count, 1);
    // The sender is the object that owns the presets, not the preset manager inside it.
    EXPECT_EQ(counter.sender, &m);
    EXPECT_EQ(editor.GetRefreshCount(), 1);
    EXPECT_EQ(m.contexts.back(), &editor);

    m.throwOnLoad = true;
    WritePresets(ThreePresets);
    // From index 1 an offset of 1 would lead to 2. Since the hook throws, the index must stay at
    // 1, and neither the event nor the refresh may follow.
    m.presets.currentPresetIndex = 1;
    EXPECT_THROW(m.presets.LoadPresetByOffset(nullptr, 1), ZException);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(editor.GetRefreshCount(), 1);
    EXPECT_EQ(m.presets.currentPresetIndex, 1);
}

TEST_F(PresetLoading, OffsetsWrapAround) {
    WritePresets(ThreePresets); // preset order A, B, C
    struct Case {
        int32_t current;
        int32_t offset;
        int32_t index;
        const char* loaded;
    };
    // With three presets, 0 - 1 wraps to 2 and 2 + 1 to 0; -250 is -84 * 3 + 2, which gives 2. The
    // -500 row expects 0 where a pure modulo would give 1, so changing the calculation to one
    // breaks this row. Offset 0 loads the current preset again.
    const Case cases[] = {
        {0, -1, 2, "C"}, {2, 1, 0, "A"}, {0, -250, 2, "C"}, {0, -500, 0, "A"}, {1, 0, 1, "B"},
    };
    for (const Case& c : cases) {
        Managed m;
        m.presets.currentPresetIndex = c.current;
        EXPECT_TRUE(m.presets.LoadPresetByOffset(nullptr, c.offset)) << c.offset;
        EXPECT_EQ(m.presets.currentPresetIndex, c.index) << c.offset;
        EXPECT_NE(LastLoaded(m).find(std::string("name=\"") + c.loaded + "\""), std::string::npos)
            << c.offset;
    }
    WritePresets("<Vandrelpresets><preset name=\"1\"/><preset name=\"2\"/><preset name=\"3\"/>"
                 "<preset name=\"4\"/></Vandrelpresets>");
    Managed m;
    // A stale index is no error: 7 + 1 = 8, and with four presets that wraps to 0.
    m.presets.currentPresetIndex = 7; // left from a larger file
    EXPECT_TRUE(m.presets.LoadPresetByOffset(nullptr, 1));
    EXPECT_EQ(m.presets.currentPresetIndex, 0);
}

TEST_F(PresetLoading, ByIndexAndAtRandom) {
    WritePresets(ThreePresets);
    Managed m;
    // The count, 3, is the first index past the end. A refused index must not reach the load hook.
    for (int32_t outside : {-1, 3, 100}) {
        EXPECT_FALSE(m.presets.LoadPresetByIndex(nullptr, outside)) << outside;
        EXPECT_TRUE(m.loaded.empty());
    }
    EXPECT_TRUE(m.presets.LoadPresetByIndex(nullptr, 2));
    EXPECT_EQ(m.presets.currentPresetIndex, 2);
    EXPECT_EQ(LastLoaded(m), "<preset name=\"C\" v=\"c\"/>");

    for (uint32_t seed : {1u, 2u, 77u, 4000000000u}) {
        ZRandomState::Set(seed);
        // One step of the generator, wrapping at 32 bits, which is well defined for unsigned
        // values and needed for the largest seed. Seed 1 gives 2745024; shifted right by 16 that
        // is 41, and 41 % 3 picks index 2.
        const uint32_t next = seed * 214013u + 2531011u;
        const int32_t expected = int32_t((next >> 16) % 3u);
        EXPECT_TRUE(m.presets.LoadRandomPreset(nullptr));
        EXPECT_EQ(m.presets.currentPresetIndex, expected) << seed;
        // The state has moved by exactly one step, so a random load draws a single number.
        EXPECT_EQ(ZRandomState::Get(), next);
    }
}

TEST_F(PresetLoading, NoPresetsMeansNoStep) {
    Managed m;
    EXPECT_FALSE(m.presets.LoadPresetByOffset(nullptr, 1)); // no file at all
    WritePresets(
        "<Vandrelpresets><Directory Name=\"F\"><Directory Name=\"G\"/></Directory></Vandrelpresets>");
    // Folders without presets leave a count of zero, so there is nothing to wrap to or draw from.
    // The calls must return false before dividing by that count, and the index keeps its 3.
    m.presets.currentPresetIndex = 3;
    EXPECT_FALSE(m.presets.LoadPresetByOffset(nullptr, -1));
    EXPECT_FALSE(m.presets.LoadPresetByOffset(nullptr, 1));
    EXPECT_FALSE(m.presets.LoadRandomPreset(nullptr));
    EXPECT_EQ(m.presets.currentPresetIndex, 3);
    EXPECT_TRUE(m.loaded.empty());
}
