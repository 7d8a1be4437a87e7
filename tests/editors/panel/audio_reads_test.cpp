// Building, refreshing and dropping the panel while the audio thread reads the descriptions'
// values: the panel writes none of them, whether the value lies inside or outside its range, and
// a choice's control still shows what the effect set and writes what the user picks.

#include <atomic>
#include <bit>
#include <cstring>
#include <thread>

#include "controls/ZSelector.h"
#include "controls/value/ZControlValue.h"
#include "tests/editors/panel/PanelKit.h"

using namespace panelkit;

namespace {

const char* const Modes[] = {"Stereo", "Mid", "Side"};

// What the display-text function saw of the live description while the panel asked it for a
// text (the help's range texts are made before the control exists).
ZPluginDescription* LiveTable = nullptr;
std::atomic<bool> LiveValueMoved{false};
void Percent(ZString& result, ZPluginParameterInfo& d, const ZString&) {
    if (LiveTable && LiveTable->parameters[0].v.real.value != 0.25) LiveValueMoved = true;
    result = ZString::FromInt64(int64_t(d.v.real.value * 100 + 0.5), 10) + ZString("%");
}

void ValuesInAndOutOfRange(ZPluginDescription& t) {
    AddReal(t, "Mix", "mix", 0, 1, 1, 0.25).callback = &Percent;
    AddReal(t, "Gain", "gain", -24, 24, 0, 30); // above its range
    AddReal(t, "Trim", "trim", -1, 1, 0, -7).v.real.scale = ZPluginParameterInfo::ScaleSquare;
    Add(t, ZPluginParameterInfo::KindInt, "Steps", "steps").v.integer = {0, 8, 2, 5, 5, 0};
    Add(t, ZPluginParameterInfo::KindInt, "Order", "order").v.integer = {1, 4, 2, -3, -3, 1}; // switcher
    Add(t, ZPluginParameterInfo::KindChoice, "Mode", "mode").v.choice = {Modes, 3, 0, 2, 0, 0};
    Add(t, ZPluginParameterInfo::KindChoice, "Bus", "bus").v.choice = {Modes, 3, 1, 9, 0, 1}; // selector
    for (ZPluginParameterInfo& d : t.parameters)
        d.help = ZString("Help.");
}

// The typed value a control of the panel moves (value controls and selectors).
ZValue* ValueOf(ZControl* control) {
    if (auto* c = As<ZControlValue>(control)) return c->GetValue();
    if (auto* s = As<ZSelector>(control)) return s->value;
    return nullptr;
}

using PanelAudioReads = PanelTest;

TEST_F(PanelAudioReads, BuildingAndRefreshingWritesNoValueTheAudioThreadReads) {
    EffectHost effect(&ValuesInAndOutOfRange);
    std::vector<ZPluginParameterInfo>& list = effect.Table().parameters;
    using Area = ZPluginParameterInfo::ValueArea;
    std::vector<Area> before(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        std::memcpy(&before[i], &list[i].v, sizeof(Area));
    LiveTable = &effect.Table();
    LiveValueMoved = false;

    std::atomic<bool> stop{false};
    std::atomic<int32_t> differing{0};
    // The audio thread reads each value as a processor does: the field of its kind, plainly.
    std::thread audio([&] {
        while (!stop.load(std::memory_order_relaxed))
            for (size_t i = 0; i < list.size(); ++i) {
                const ZPluginParameterInfo& d = list[i];
                bool same = true;
                if (d.kind == ZPluginParameterInfo::KindReal)
                    same = std::bit_cast<uint64_t>(d.v.real.value) ==
                           std::bit_cast<uint64_t>(before[i].real.value);
                else if (d.kind == ZPluginParameterInfo::KindInt)
                    same = d.v.integer.value == before[i].integer.value;
                else if (d.kind == ZPluginParameterInfo::KindChoice)
                    same = d.v.choice.value == before[i].choice.value;
                if (!same) ++differing;
            }
    });
    LoggingPanel* panel = MakePanel();
    for (int32_t round = 0; round < 20; ++round) {
        panel->SetPlugin(effect.host);
        window->PlaceTree();
        panel->RefreshStates();
        for (int32_t i = 0; i < int32_t(list.size()); ++i) {
            panel->UpdateParameterControl(i);
            if (ZValue* shown = ValueOf(panel->GetParameterControl(i))) {
                shown->GetDisplayText();
                shown->Get01();
            }
        }
        panel->SetPlugin(nullptr);
    }
    stop = true;
    audio.join();
    LiveTable = nullptr;

    EXPECT_EQ(differing.load(), 0);
    EXPECT_FALSE(LiveValueMoved.load()) << "the range texts moved the live value";
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(std::memcmp(&before[i], &list[i].v, sizeof(Area)), 0) << Ascii(list[i].key);
    delete panel;
}

TEST_F(PanelAudioReads, ValuesOutsideTheirRangeAreShownClampedAndEditsStillLand) {
    EffectHost effect(&ValuesInAndOutOfRange);
    std::vector<ZPluginParameterInfo>& list = effect.Table().parameters;
    LoggingPanel* panel = MakePanel();
    panel->SetPlugin(effect.host);
    auto value = [&](int32_t i) {
        ZValue* v = ValueOf(panel->GetParameterControl(i));
        EXPECT_NE(v, nullptr) << i;
        return v;
    };
    EXPECT_DOUBLE_EQ(value(1)->Get01(), 1.0);
    EXPECT_DOUBLE_EQ(value(4)->Get01(), 0.0);
    EXPECT_DOUBLE_EQ(list[1].v.real.value, 30);
    EXPECT_EQ(list[4].v.integer.value, -3);
    EXPECT_EQ(list[6].v.choice.value, 9);

    // A choice follows what the effect sets, and what the user picks reaches the effect; its
    // default stays the description's.
    list[5].v.choice.value = 1;
    panel->UpdateParameterControl(5);
    EXPECT_EQ(Ascii(value(5)->GetDisplayText()), "Mid");
    EXPECT_TRUE(value(5)->Step(1, 0));
    EXPECT_EQ(list[5].v.choice.value, 2);
    EXPECT_TRUE(value(6)->SetStep(0));
    EXPECT_EQ(list[6].v.choice.value, 0);
    EXPECT_TRUE(value(6)->SetToDefault());
    EXPECT_EQ(list[6].v.choice.value, 1);
    EXPECT_TRUE(value(5)->SetToDefault());
    EXPECT_EQ(list[5].v.choice.value, 0);
    // Numbers: a step from outside the range lands inside it.
    EXPECT_TRUE(value(1)->Step(-1, 0));
    EXPECT_LE(list[1].v.real.value, 24);
    delete panel;
}

} // namespace
