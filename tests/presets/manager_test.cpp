// The manager itself: naming new presets, the shown name, the window it owns, the stored index
// and the shared hooks of the modulator set, the colour editor and the style configuration.

#include "PresetTestSupport.h"
#include "core/ZLock.h"
#include "presets/ZKindPresets.h"

using namespace presettest;

namespace {

// Taking the record also empties it, so a second call sees only what was shown since the first.
// The cancel test relies on this when it counts one prompt at its end rather than three.
std::vector<ZDialogScript::Shown> Prompts() {
    return ZDialogScript::TakeShown();
}

} // namespace

// The third argument is the count of existing presets, and the proposal is that count plus one: 9
// gives "Preset 10". Three blanks are not an empty answer, so they are stored untrimmed and no
// second prompt follows.
TEST_F(PresetTest, PromptProposesCountPlusOneAndKeepsTheAnswerAsEntered) {
    Managed m;
    ZXmlItem item;
    item.SetName("preset");
    ZDialogScript::AnswerTextPrompt("   ");
    ASSERT_TRUE(m.presets.AddPresetWithPrompt(item, 9, nullptr, false));
    EXPECT_EQ(Str(item.GetAttribute("name", "?")), "   ");
    auto shown = Prompts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::TextPrompt);
    EXPECT_EQ(Str(shown[0].message), "Enter name of the new preset");
    EXPECT_EQ(Str(shown[0].text), "Preset 10");
}

TEST_F(PresetTest, EmptyAnswerPromptsAgainAndCancelLeavesTheItem) {
    Managed m;
    ZXmlItem item;
    item.SetName("preset");
    item.SetAttribute("keep", "1");
    // Answers are queued before the call because the prompts run inside it. They are used up in
    // order: the empty one is refused, then "Bright" ends the loop.
    ZDialogScript::AnswerTextPrompt("");
    ZDialogScript::AnswerTextPrompt("Bright");
    ASSERT_TRUE(m.presets.AddPresetWithPrompt(item, 0, nullptr, false));
    auto shown = Prompts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Str(shown[0].text), "Preset 1");
    EXPECT_EQ(Str(shown[1].text), ""); // offered again with the empty text
    EXPECT_EQ(Str(item.GetAttribute("name", "")), "Bright");

    ZXmlItem other;
    other.SetName("preset");
    ZDialogScript::CancelTextPrompt();
    EXPECT_FALSE(m.presets.AddPresetWithPrompt(other, 3, nullptr, false));
    // A cancelled prompt must not leave even an empty name attribute behind.
    EXPECT_EQ(other.GetAttributeCount(), 0);
    // No prompt at all with the no-prompt flag.
    EXPECT_TRUE(m.presets.AddPresetWithPrompt(other, 3, nullptr, true));
    // Success without a prompt does not mean the item was named: it still has no attributes.
    EXPECT_EQ(other.GetAttributeCount(), 0);
    // The one prompt left in the record is the cancelled one, which proves that the no-prompt call
    // showed nothing.
    EXPECT_TRUE(Prompts().size() == 1);
}

TEST_F(PresetTest, PresetNameShownForPresentEmptyAndMissingNames) {
    struct Case {
        const char* xml;
        bool result;
        const char* text;
    };
    const Case cases[] = {
        {"<preset/>", false, "untouched"},
        {"<preset name=\"\"/>", true, "Unnamed preset"},
        {"<preset name=\"Warm\"/>", true, "Warm"},
    };
    for (const Case& c : cases) {
        ZXmlItem item;
        Parse(item, c.xml);
        // The text and the flags 3 are markers: if they survive, a false result left the content
        // alone.
        ZContentRef content(ZString("untouched"), 3);
        EXPECT_EQ(ZPresetManagerBase::GetPresetName(item, content), c.result) << c.xml;
        EXPECT_EQ(Str(content.GetText()), c.text) << c.xml;
        // The flags are replaced, not combined: 3 merged with 24 would read 27 and fail. An empty
        // name counts as present, so it gets 24 as well.
        EXPECT_EQ(content.GetTextFlags(), c.result ? 24 : 3) << c.xml;
    }
}

TEST_F(PresetTest, FreshManagerAndItsWindow) {
    struct Window : ZControl {
        // The flag is held by reference and written in the destructor, so it has to outlive the
        // window.
        explicit Window(bool& gone) : gone_(gone) {}
        ~Window() override { gone_ = true; }
        bool& gone_;
    };
    bool gone = false;
    {
        Managed m;
        EXPECT_EQ(m.presets.currentPresetIndex, 0);
        EXPECT_EQ(m.presets.exchangePeriod, 7);
        EXPECT_TRUE(m.presets.exchangeAddress.IsEmpty());
        EXPECT_EQ(m.presets.GetOwner(), &m);
        EXPECT_TRUE(m.presets.owner == &m);
        // Ownership is the default: the manager deletes this window when the inner scope ends, and
        // the flag is read only after that.
        m.presets.window = new Window(gone);
    }
    EXPECT_TRUE(gone);

    gone = false;
    Window* kept = nullptr;
    {
        Managed m;
        kept = new Window(gone);
        m.presets.window = kept;
        // With ownership switched off the manager leaves the window alive, and the test must
        // delete it itself.
        m.presets.ownsWindow = false;
    }
    EXPECT_FALSE(gone);
    delete kept;
}

// One method serves both directions, chosen by the archive's mode. The second manager starts at 0,
// so the 17 it ends with can only come from the item.
TEST_F(PresetTest, CurrentPresetIndexRoundTripsAndMissingKeepsIt) {
    Managed a, b;
    a.presets.currentPresetIndex = 17;
    ZXmlItem item;
    item.SetName("LFO");
    a.presets.StoreCurrentPresetIndex(ZStoreArchive(ZStoreArchive::Save, &item));
    EXPECT_EQ(Str(item.GetAttribute("CurrentPresetIndex", "")), "17");
    b.presets.StoreCurrentPresetIndex(ZStoreArchive(ZStoreArchive::Load, &item));
    EXPECT_EQ(b.presets.currentPresetIndex, 17);

    ZXmlItem empty;
    empty.SetName("LFO");
    // 5 differs from both the initial 0 and the stored 17, so falling back to either would show.
    b.presets.currentPresetIndex = 5;
    b.presets.StoreCurrentPresetIndex(ZStoreArchive(ZStoreArchive::Load, &empty));
    EXPECT_EQ(b.presets.currentPresetIndex, 5);
}

namespace {

// Stands in for a real modulator as the template argument, offering the Store and Reset that the
// preset set works through.
struct Modulator {
    void Store(const ZStoreArchive& archive) {
        if (archive.IsSaving())
            archive.item->SetAttribute("Speed", speed);
        else
            speed = int32_t(ZString::ToInt64(archive.item->GetAttribute("Speed", "1")));
    }
    void Reset() {
        speed = 1;
        ++resets;
    }
    int32_t speed = 1;
    // Loading an element without Speed also gives 1, so the speed alone can't tell a reset from a
    // load. This counter can.
    int32_t resets = 0;
};

} // namespace

TEST_F(PresetTest, ModulatorSetPresetWithOnlyOneModulatorResetsTheOthers) {
    Modulator mods[4];
    Modulator* list[4] = {&mods[0], &mods[1], &mods[2], &mods[3]};
    // Speeds 10 to 13 are all different, so a modulator written under the wrong LFO number would
    // show in the text below.
    for (int32_t i = 0; i < 4; ++i)
        mods[i].speed = 10 + i;
    Managed m("Kelsors");
    ZXmlItem saved;
    saved.SetName("preset");
    ZDialogScript::AnswerTextPrompt("All four");
    ASSERT_TRUE(ZModulatorSetPresets<Modulator>::Save(m.presets, list, 4, saved, 0, nullptr, false));
    EXPECT_EQ(Compact(saved), "<preset name=\"All four\"><LFO0 Speed=\"10\"/><LFO1 Speed=\"11\"/>"
                              "<LFO2 Speed=\"12\"/><LFO3 Speed=\"13\"/></preset>");

    ZXmlItem only;
    Parse(only, "<preset name=\"x\"><LFO2 Speed=\"42\"/></preset>");
    ZLock lock;
    EXPECT_TRUE(ZModulatorSetPresets<Modulator>::Load(&lock, list, 4, only));
    EXPECT_EQ(mods[2].speed, 42);
    // A modulator that has its own element is loaded directly, without a reset first.
    EXPECT_EQ(mods[2].resets, 0);
    // Modulators absent from the preset do not keep their old speeds 10, 11 and 13; each is reset
    // exactly once.
    for (int32_t i : {0, 1, 3}) {
        EXPECT_EQ(mods[i].speed, 1) << i;
        EXPECT_EQ(mods[i].resets, 1) << i;
    }
}

TEST_F(PresetTest, ColourAndStyleHooksWriteTheirValues) {
    ZXmlItem colour;
    colour.SetName("preset");
    // The top byte of the value is written last: 0x80FF1020 becomes FF, 10, 20, then 80.
    EXPECT_TRUE(ZSaveColorPreset(colour, ZColor(0x80FF1020u)));
    EXPECT_EQ(Compact(colour), "<preset value=\"FF102080\"/>");

    // The third colour has four different bytes, so it pins the order: 0x01020304 must come out as
    // 02030401. The position in the array becomes the number in the attribute name.
    const ZColor four[4] = {ZColor(0xFF000000u), ZColor(0xFFFFFFFFu), ZColor(0x01020304u),
                            ZColor(0x7F7F7F7Fu)};
    ZXmlItem style;
    style.SetName("preset");
    EXPECT_TRUE(ZSaveStyleColorsPreset(style, four));
    EXPECT_EQ(Compact(style),
              "<preset value0=\"000000FF\" value1=\"FFFFFFFF\" value2=\"02030401\" value3=\"7F7F7F7F\"/>");
    EXPECT_FALSE(colour.HasAttribute("name")); // the nameless kinds never prompt
}
