// The ABCD pad over the product instance: where the handle starts, the blend at the corners and
// the centre, what reaches the host (only real changes, never under the processing lock), the pad
// geometry with presses and drags, the pointer areas, the picture on a plain bitmap, and the
// morph command's OK, Yes/No, Cancel and failure paths with slot switches held meanwhile.

#include "tests/shellui/morph/MorphFixture.h"

#include <cmath>

#include "dialogs/ZDialogScript.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "platform/win32/WindowEmulation.h"
#include "shell/effect/ZMakerUIHooks.h"

using namespace morphtest;
using Pad = ZOrvanelAudioEffectPlugin::ABCDEditor;

TEST_F(MorphTest, TheHandleStartsAtTheCurrentSlotsCorner) {
    const struct {
        int32_t slot;
        double x, y;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0.5, 0.5}, {5, 0.5, 0.5}, {7, 0.5, 0.5}};
    for (const auto& c : cases) {
        plugin->presetSlots.current = c.slot;
        Pad pad(nullptr, plugin);
        EXPECT_EQ(pad.x, c.x) << c.slot;
        EXPECT_EQ(pad.y, c.y) << c.slot;
        EXPECT_EQ(Text(pad.GetName()), "ABCDEditor");
        EXPECT_EQ(pad.minClientSizeX, 300);
        EXPECT_EQ(pad.minClientSizeY, 300);
    }
}

TEST_F(MorphTest, BuildingReadsTheFourSlotsAndLeavesTheLiveStateAlone) {
    const auto before = Stored();
    Pad pad(nullptr, plugin);
    for (int32_t s = 0; s < 4; ++s)
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_NEAR(pad.values[size_t(params[size_t(k)]) * 4 + size_t(s)], SlotValues[s][k], 1e-12);
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(host->sent.empty());
}

TEST_F(MorphTest, TheBlendAtCornersAndCentreOnlyChangedParametersReachTheHostAfterTheLock) {
    Pad pad(nullptr, plugin);
    const struct {
        double x, y;
        double expected[3];
    } cases[] = {
        {0, 0, {0.1, 0.2, 0.3}}, {1, 0, {0.9, 0.4, 0.3}},      {0, 1, {0.3, 0.8, 0.3}},
        {1, 1, {0.5, 0.6, 0.3}}, {0.5, 0.5, {0.45, 0.5, 0.3}},
    };
    for (const auto& c : cases) {
        host->sent.clear();
        plugin->interpolationReset = false;
        pad.x = c.x;
        pad.y = c.y;
        pad.ApplyMorph();
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_NEAR(Live(k), c.expected[k], 1e-12) << c.x << "," << c.y << " parameter " << k;
        EXPECT_TRUE(plugin->interpolationReset);
        for (const Sent& s : host->sent)
            EXPECT_FALSE(s.underProcessingLock) << "parameter " << s.index;
        // A second apply at the same place changes nothing and sends nothing.
        host->sent.clear();
        pad.ApplyMorph();
        EXPECT_TRUE(host->sent.empty());
    }
    // The third parameter is 0.3 in every slot: once it holds 0.3 it is never sent again, while a
    // move of the handle sends the two others.
    pad.x = 0.25;
    pad.y = 0.75;
    pad.ApplyMorph();
    std::vector<int32_t> indexes;
    for (const Sent& s : host->sent)
        indexes.push_back(s.index);
    EXPECT_NE(std::find(indexes.begin(), indexes.end(), params[0]), indexes.end());
    EXPECT_NE(std::find(indexes.begin(), indexes.end(), params[1]), indexes.end());
    EXPECT_EQ(std::find(indexes.begin(), indexes.end(), params[2]), indexes.end());
    for (const Sent& s : host->sent)
        EXPECT_DOUBLE_EQ(s.value, plugin->GetParameter(s.index));
}

TEST_F(MorphTest, PressesDragsAndClampingMoveTheHandleAsThePointerDoes) {
    plugin->presetSlots.current = 4;
    Pad pad(nullptr, plugin);
    Lay(pad);
    const ZRect c = pad.GetContentRect();
    ASSERT_GT(c.right - c.left, 100);
    // The handle square for x = y = 0.5.
    const ZRect h = pad.HandleRect(c);
    EXPECT_EQ(h.left, c.left + int32_t((c.right - c.left - 15) * 0.5));
    EXPECT_EQ(h.top, c.top + int32_t((c.bottom - c.top - 15) * 0.5));
    EXPECT_EQ(h.right - h.left, 15);

    // Over the handle, elsewhere, while dragging.
    ZCursor* cursor = nullptr;
    const ZPoint centre = pad.HandleCentre(c);
    EXPECT_EQ(pad.GetCursorAt(centre.x, centre.y, cursor), Pad::AreaHandle);
    EXPECT_EQ(pad.GetCursorAt(c.left + 40, c.top + 20, cursor), ZControl::CursorArrow);

    // A press beside the handle puts its centre under the pointer.
    Mouse(pad, ZSystemEvent::LeftButtonDown, c.left + 50, c.top + 70);
    EXPECT_TRUE(pad.dragging);
    EXPECT_EQ(pad.GetCursorAt(c.left + 40, c.top + 3, cursor), Pad::AreaDragging);
    ZPoint moved = pad.HandleCentre(c);
    EXPECT_NEAR(moved.x, c.left + 50, 1);
    EXPECT_NEAR(moved.y, c.top + 70, 1);
    EXPECT_NEAR(Live(0), pad.BlendAt(params[0], pad.x, pad.y), 1e-12) << "applied at once";
    Mouse(pad, ZSystemEvent::LeftButtonUp, c.left + 50, c.top + 70);
    EXPECT_FALSE(pad.dragging);

    // A press on the handle off its centre keeps that offset through the drag.
    const ZPoint start = pad.HandleCentre(c);
    Mouse(pad, ZSystemEvent::LeftButtonDown, start.x + 4, start.y - 3);
    EXPECT_EQ(pad.HandleCentre(c).x, start.x) << "a press on the handle does not move it";
    EXPECT_EQ(pad.grabX, 4);
    EXPECT_EQ(pad.grabY, -3);
    Mouse(pad, ZSystemEvent::MouseMove, start.x + 4 + 60, start.y - 3 + 45);
    moved = pad.HandleCentre(c);
    EXPECT_NEAR(moved.x, start.x + 60, 1);
    EXPECT_NEAR(moved.y, start.y + 45, 1);

    // Beyond the pad the position stays at its ends.
    Mouse(pad, ZSystemEvent::MouseMove, c.left - 500, c.bottom + 500);
    EXPECT_EQ(pad.x, 0.0);
    EXPECT_EQ(pad.y, 1.0);
    EXPECT_NEAR(Live(0), SlotValues[2][0], 1e-12);
    Mouse(pad, ZSystemEvent::MouseMove, c.right + 500, c.top - 500);
    EXPECT_EQ(pad.x, 1.0);
    EXPECT_EQ(pad.y, 0.0);
    EXPECT_NEAR(Live(1), SlotValues[1][1], 1e-12);
    Mouse(pad, ZSystemEvent::LeftButtonUp, 0, 0);
    EXPECT_FALSE(pad.dragging);
    // Without dragging, movement does nothing.
    Mouse(pad, ZSystemEvent::MouseMove, c.left + 20, c.top + 20);
    EXPECT_EQ(pad.x, 1.0);
}

TEST_F(MorphTest, ThePictureOnAPlainBitmap) {
    plugin->presetSlots.current = 4; // handle in the middle
    Pad pad(nullptr, plugin);
    Lay(pad);
    pad.x = 0.25;
    pad.y = 0.25;
    const ZRect c = pad.GetContentRect();
    ZBitmap bitmap(340, 380);
    const ZColor white(255, 255, 255, 255);
    bitmap.Fill(white);
    ZDrawerToZBitmap drawer(&bitmap);
    pad.PaintContent(drawer);

    ZColor seven, one;
    pad.GetColor(seven, 7);
    pad.GetColor(one, 1);
    auto at = [&](int32_t x, int32_t y) { return bitmap.GetRow(y)[x]; };
    auto blend = [&](ZColor colour, int32_t alpha) {
        auto mix = [&](uint8_t v) { return 255 + (int32_t(v) - 255) * alpha / 255; };
        return ZColor(uint8_t(mix(colour.r)), uint8_t(mix(colour.g)), uint8_t(mix(colour.b)), 255);
    };
    auto near = [](ZColor a, ZColor b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    const ZColor line = blend(seven, (seven.a + 1) * 80 / 256);
    const int32_t midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
    // The mid lines away from everything else, in the line colour.
    EXPECT_TRUE(near(at(midX, c.bottom - 40), line));
    EXPECT_TRUE(near(at(c.right - 30, midY), line));
    // Off the lines the background stays.
    EXPECT_TRUE(near(at(midX + 20, midY + 50), white));
    // The dot in the middle, a corner square away from its letter, in colour 7.
    EXPECT_TRUE(near(at(midX, midY), blend(seven, seven.a)));
    EXPECT_TRUE(near(at(c.right - 2, c.top + 1), blend(seven, seven.a)));
    EXPECT_TRUE(near(at(c.left + 1, c.bottom - 15), blend(seven, seven.a)));
    // The handle: its centre dot in colour 1, its inside shaded, its outline in colour 1.
    const ZPoint h = pad.HandleCentre(c);
    EXPECT_EQ(h.x, c.left + 8 + int32_t((c.right - c.left - 15) * 0.25));
    EXPECT_TRUE(near(at(h.x, h.y), blend(one, one.a)));
    EXPECT_FALSE(near(at(h.x + 5, h.y), white));
    EXPECT_FALSE(near(at(h.x + 5, h.y), blend(one, one.a)));
    EXPECT_TRUE(near(at(h.x + 8, h.y), blend(one, one.a)));
}

// The morph command, run modally with the idle script as the user.
class MorphCommandTest : public MorphTest {
protected:
    void SetUp() override {
        MorphTest::SetUp();
        ZDialogScript::Reset();
    }
    void TearDown() override {
        ZDialogScript::Reset();
        ZGetMakerUIHooks().showPresetSlot = nullptr;
        MorphTest::TearDown();
    }
    // Runs the command: the pad is laid out, dragged to (x, y) of its span, then closed with the
    // button (null: the window's close).
    void Run(double x, double y, bool ok) {
        Win32AddIdleStep([=, this] {
            Pad* pad = ShownPad();
            ASSERT_NE(pad, nullptr);
            Lay(*pad);
            const ZRect c = pad->GetContentRect();
            const ZPoint from = pad->HandleCentre(c);
            Mouse(*pad, ZSystemEvent::LeftButtonDown, from.x, from.y);
            Mouse(*pad, ZSystemEvent::MouseMove, c.left + 8 + int32_t((c.right - c.left - 15) * x),
                  c.top + 8 + int32_t((c.bottom - c.top - 15) * y));
            Mouse(*pad, ZSystemEvent::LeftButtonUp, 0, 0);
            pad->EndModal(ok ? ZControl::ModalOk : ZControl::ModalCancel);
        });
        plugin->OnPresetMorph();
        Win32ClearIdleSteps();
        EXPECT_EQ(ShownPad(), nullptr) << "the pad is gone";
    }
};

TEST_F(MorphCommandTest, OkFromSlotAWithYesMovesToSlotEAndKeepsA) {
    int32_t shownSlot = -1;
    static int32_t* shown = nullptr;
    shown = &shownSlot;
    ZGetMakerUIHooks().showPresetSlot = [](ZOrvanelAudioEffectPlugin&, int32_t slot) { *shown = slot; };
    ZDialogScript::AnswerQuestion(true);
    const auto live = Stored();
    Run(1, 1, true);
    EXPECT_EQ(plugin->presetSlots.current, 4);
    EXPECT_EQ(plugin->presetSlots.requested.load(), 4);
    EXPECT_EQ(plugin->presetSlots.selected, 4) << "the selector's binding shows E too";
    EXPECT_EQ(shownSlot, 4);
    // The blend of corner D is live; slot A holds the state from before the morph.
    EXPECT_NEAR(Live(0), SlotValues[3][0], 1e-9);
    ZXmlItem a;
    a.CopyFrom(plugin->presetSlots.Item(0));
    a.SetName("state");
    EXPECT_EQ(statetest::Flat(a), live);
    const auto boxes = ZDialogScript::TakeShown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ZDialogScript::QuestionBox);
    EXPECT_EQ(Text(Pad::SlotQuestion(0)).rfind("Preset A is currently selected", 0), 0u);
    EXPECT_NE(Text(Pad::SlotQuestion(3)).find("<p><p><b>Would you like to select preset E"),
              std::string::npos);
}

TEST_F(MorphCommandTest, OkWithNoKeepsTheBlendInTheSlotAndOkFromSlotFAsksNothing) {
    ZDialogScript::AnswerQuestion(false);
    plugin->presetSlots.current = plugin->presetSlots.requested = 1;
    Run(0, 1, true);
    EXPECT_EQ(plugin->presetSlots.current, 1);
    EXPECT_NEAR(Live(1), SlotValues[2][1], 1e-9);
    EXPECT_EQ(ZDialogScript::TakeShown().size(), 1u);

    plugin->presetSlots.current = plugin->presetSlots.requested = 5;
    Run(1, 1, true);
    EXPECT_EQ(plugin->presetSlots.current, 5);
    EXPECT_NEAR(Live(0), SlotValues[3][0], 1e-9);
    // Slot B took the live state when the first morph opened over it.
    Run(1, 0, true);
    EXPECT_NEAR(Live(0), 0.7, 1e-9);
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
}

TEST_F(MorphCommandTest, CancelAfterADragRestoresEveryParameterAndTellsTheHost) {
    const auto before = Stored();
    std::vector<double> values;
    for (int32_t g = 0; g < plugin->GetParameterCount(); ++g)
        values.push_back(plugin->GetParameter(g));
    Run(1, 0, false);
    EXPECT_EQ(Stored(), before);
    // The drag sent the blend; after it the host heard every parameter's restored value.
    std::map<int32_t, double> last;
    for (const Sent& s : host->sent)
        last[s.index] = s.value;
    for (int32_t k = 0; k < 3; ++k) {
        ASSERT_TRUE(last.count(params[size_t(k)]));
        EXPECT_NEAR(last[params[size_t(k)]], values[size_t(params[size_t(k)])], 1e-9);
    }
    EXPECT_NEAR(Live(0), 0.7, 1e-9);
}

TEST_F(MorphCommandTest, AProgramChangeWhileThePadRunsSwitchesAfterItCloses) {
    // The switch the host asks for while the pad is shown is performed on its end: after Cancel
    // the slot left holds the state from before, not the blend.
    const auto before = Stored();
    Win32AddIdleStep([this] {
        plugin->presetSlots.requested.store(6);
        plugin->OnChangePreset(); // what the deferred work runs
        EXPECT_EQ(plugin->presetSlots.current, 0) << "held while the pad runs";
    });
    Run(1, 1, false);
    EXPECT_EQ(plugin->presetSlots.current, 6);
    EXPECT_EQ(plugin->presetSlots.previous, 0);
    ZXmlItem a;
    a.CopyFrom(plugin->presetSlots.Item(0));
    a.SetName("state");
    auto left = statetest::Flat(a);
    EXPECT_EQ(left, before);
    EXPECT_FALSE(plugin->presetSlots.IsSwitchHeld());
}

// A slot item that cannot be loaded: the pad still ends with the live state from before, and
// the command ends quietly with no pad left.
class FailingPlugin : public ZOrvanelAudioEffectPlugin {
public:
    void StoreSettings(ZXmlItem& item, bool saving) override {
        if (!saving && &item == failOn) throw std::runtime_error("cut slot");
        ZOrvanelAudioEffectPlugin::StoreSettings(item, saving);
    }
    ZXmlItem* failOn = nullptr;
};

TEST_F(MorphTest, ASlotThatFailsToLoadLeavesTheLiveStateAsItWas) {
    statetest::Rig<FailingPlugin> rig;
    FailingPlugin& p = rig.plugin;
    p.SetParameter(0, 0.25, false);
    p.presetSlots.Item(2).ClearContent();
    p.presetSlots.Item(2).SetName("Preset2"); // a cut item: no settings in it
    p.failOn = &p.presetSlots.Item(2);
    ZXmlItem before;
    before.SetName("state");
    p.StoreSettings(before, true);
    const double gain = p.GetParameter(0);
    EXPECT_THROW(ZOrvanelAudioEffectPlugin::ABCDEditor(nullptr, &p), std::runtime_error);
    ZXmlItem after;
    after.SetName("state");
    p.StoreSettings(after, true);
    EXPECT_EQ(statetest::Flat(after), statetest::Flat(before));
    EXPECT_EQ(p.GetParameter(0), gain);
    // The command reports it and holds no switch afterwards.
    p.OnPresetMorph();
    EXPECT_FALSE(p.presetSlots.IsSwitchHeld());
    EXPECT_EQ(p.GetParameter(0), gain);
}
