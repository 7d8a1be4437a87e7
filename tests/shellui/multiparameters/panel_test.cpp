// The panel of named multiparameters over the product instance: its tree for no, one and up to
// four named multiparameters, unnamed ones left out, columns and rows, groups compared without
// case and alternating groups, a switch gliding down, a second build over the first, and the
// kept knob and button slots.

#include "tests/shellui/multiparameters/MultiPanelFixture.h"

#include "values/ZEnumNames.h"

using namespace multipanel;

namespace {
constexpr int32_t N = ZMultiParameterModeNormal;
constexpr int32_t S = ZMultiParameterModeSwitch;
constexpr int32_t T = ZMultiParameterModeTrigger;
constexpr int32_t B = ZMultiParameterModeBanks;
} // namespace

TEST_F(MultiPanelTest, ThePanelsTreeForItsCases) {
    const struct {
        const char* what;
        Named all[4];
        const char* tree;
    } cases[] = {
        {"none named", {{"", "", N}, {"*hidden", "", N}, {"", "", N}, {"*", "", N}}, "static NoEditor\n"},
        {"the default names stand",
         {{"MultiParameter 1", "", N},
          {"MultiParameter 2", "", N},
          {"MultiParameter 3", "", N},
          {"MultiParameter 4", "", N}},
         "row\n"
         "  cell MultiParameter 1\n    cell MultiParameter 1\n      static Label\n      knob MultiParameter "
         "1\n"
         "  cell MultiParameter 2\n    cell MultiParameter 2\n      static Label\n      knob MultiParameter "
         "2\n"
         "row\n"
         "  cell MultiParameter 3\n    cell MultiParameter 3\n      static Label\n      knob MultiParameter "
         "3\n"
         "  cell MultiParameter 4\n    cell MultiParameter 4\n      static Label\n      knob MultiParameter "
         "4\n"},
        {"one, a switch",
         {{"", "", N}, {"Boost", "", S}, {"*x", "", N}, {"", "", N}},
         "row\n  cell Boost\n    button Boost on\n"},
        {"three in one group: two columns",
         {{"Drive", "Tone", N}, {"Bite", "tone", B}, {"", "", N}, {"Kick", "TONE", T}},
         "group Tone\n"
         "  row\n"
         "    cell Drive\n      cell Drive\n        static Label\n        knob Drive\n"
         "    cell Bite\n      cell Bite\n        static Label\n        knob Bite\n"
         "  row\n"
         "    cell Kick\n      button Kick\n"},
        {"groups A, B, A",
         {{"One", "A", N}, {"Two", "B", N}, {"Three", "a", S}, {"", "", N}},
         "group A\n  row\n    cell One\n      cell One\n        static Label\n        knob One\n"
         "spacer\n"
         "group B\n  row\n    cell Two\n      cell Two\n        static Label\n        knob Two\n"
         "spacer\n"
         "group a\n  row\n    cell Three\n      button Three on\n"},
    };
    for (const auto& c : cases) {
        Set(c.all);
        EXPECT_EQ(plugin->BuildMultiParametersPanel(), 0);
        EXPECT_EQ(PanelTree(), c.tree) << c.what;
        // The slots hold exactly the named ones' controls.
        for (int32_t k = 0; k < 4; ++k) {
            const bool named = ZMultiParameterPanel::IsNamed(Mp(k).name);
            const bool knob = Mp(k).mode == N || Mp(k).mode == B;
            EXPECT_EQ(plugin->multiParameterControls.knobs[k] != nullptr, named && knob)
                << c.what << " " << k;
            EXPECT_EQ(plugin->multiParameterControls.panelButtons[k] != nullptr, named && !knob)
                << c.what << k;
        }
    }
    // With none named the text is the overlay control.
    const Named none[4] = {{"", "", N}, {"", "", N}, {"", "", N}, {"", "", N}};
    Set(none);
    plugin->BuildMultiParametersPanel();
    ASSERT_NE(panel->GetOverlayControl(), nullptr);
    EXPECT_EQ(Text(panel->GetOverlayControl()->GetName()), "NoEditor");
}

TEST_F(MultiPanelTest, SwitchButtonsFollowTheGlideAndKeepTheirSize) {
    const Named all[4] = {{"Up", "", S}, {"Down", "", S}, {"Low", "", S}, {"Shot", "", T}};
    Set(all);
    Mp(0).value.v.real.value = 0.2;
    Mp(0).inTransition = true;
    Mp(0).direction = 1;
    Mp(1).value.v.real.value = 0.9; // high, but gliding down
    Mp(1).inTransition = true;
    Mp(1).direction = -1;
    Mp(2).value.v.real.value = 0.3;
    Mp(2).inTransition = false;
    Mp(3).value.v.real.value = 1;
    plugin->BuildMultiParametersPanel();
    const bool expected[4] = {true, false, false, false};
    for (int32_t k = 0; k < 4; ++k) {
        auto* button = dynamic_cast<ZButton*>(plugin->multiParameterControls.panelButtons[k]);
        ASSERT_NE(button, nullptr) << k;
        EXPECT_EQ(button->GetSwitched(), expected[k]) << k;
        EXPECT_EQ(button->minClientSizeX, 120);
        EXPECT_EQ(button->minClientSizeY, 80);
        EXPECT_EQ(button->layoutRatioX, 0);
        EXPECT_EQ(button->layoutRatioY, 0);
        EXPECT_EQ(button->GetSystemData().Lookup(0), k);
    }
    // A click on the trigger's button fires it and leaves the button off.
    auto* shot = dynamic_cast<ZButton*>(plugin->multiParameterControls.panelButtons[3]);
    Mp(3).value.v.real.value = 0;
    shot->Click(1, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(Mp(3).inTransition);
    EXPECT_FALSE(shot->GetSwitched());
}

// A new plug-in: every multiparameter has its default name, so the buttons read "MultiParameter n"
// and the panel holds four knobs. A state whose multiparameters were stored with cleared names
// gives "Multiparameter n" captions and the text alone.
TEST_F(MultiPanelTest, DefaultNamesShowAllFourAndAStateWithClearedNamesNone) {
    plugin->BuildMultiParameterButtons(row);
    auto& controls = plugin->multiParameterControls;
    plugin->BuildMultiParametersPanel();
    for (int32_t k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k + 1);
        EXPECT_EQ(Text(dynamic_cast<ZButton*>(controls.buttons[k])->GetContent().GetText()),
                  "MultiParameter " + n);
        EXPECT_NE(controls.knobs[k], nullptr) << k;
    }
    EXPECT_EQ(panel->GetOverlayControl(), nullptr);

    ZXmlItem state;
    for (int32_t k = 0; k < 4; ++k) {
        Mp(k).rows[0]->Bind(k, *plugin); // a target, so that the state stores the multiparameter
        Mp(k).name = ZString();
    }
    plugin->StoreSettings(state, true);
    for (int32_t k = 0; k < 4; ++k)
        Mp(k).name = ZString("Before");
    plugin->StoreSettings(state, false);
    plugin->BuildMultiParametersPanel();
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(Text(dynamic_cast<ZButton*>(controls.buttons[k])->GetContent().GetText()),
                  "Multiparameter " + std::to_string(k + 1));
        EXPECT_EQ(controls.knobs[k], nullptr) << k;
    }
    ASSERT_NE(panel->GetOverlayControl(), nullptr);
    EXPECT_EQ(Text(panel->GetOverlayControl()->GetName()), "NoEditor");
}

// Refreshing a multiparameter's controls: a switch's two buttons show where it points (moving up,
// or at rest from position 0.5), a trigger's show off; a knob re-reads the value and resets to the
// stored default; a host change of the value refreshes them on the GUI thread.
TEST_F(MultiPanelTest, RefreshingTheControlsShowsTheModel) {
    const Named all[4] = {{"Sw", "", S}, {"Shot", "", T}, {"Knob", "", N}, {"Banks", "", B}};
    Set(all);
    plugin->BuildMultiParameterButtons(row);
    plugin->BuildMultiParametersPanel();
    auto& controls = plugin->multiParameterControls;
    auto button = [&](ZControl* c) { return dynamic_cast<ZButton*>(c); };

    const struct {
        bool moving;
        double direction;
        double position;
        bool on;
    } cases[] = {
        {true, 1, 0.0, true},
        {true, -1, 1.0, false},
        {false, 1, 0.5, true},
        {false, 1, 0.49, false},
    };
    for (const auto& c : cases) {
        Mp(0).inTransition = c.moving;
        Mp(0).direction = c.direction;
        Mp(0).position = c.position;
        button(controls.switches[0])->SetSwitched(!c.on);
        button(controls.panelButtons[0])->SetSwitched(!c.on);
        const int32_t repaints = controls.panelButtons[0]->GetInvalidateCount();
        plugin->RefreshMultiParameterControls(0);
        EXPECT_EQ(button(controls.switches[0])->GetSwitched(), c.on) << c.position << " " << c.direction;
        EXPECT_EQ(button(controls.panelButtons[0])->GetSwitched(), c.on) << c.position << " " << c.direction;
        EXPECT_GT(controls.panelButtons[0]->GetInvalidateCount(), repaints);
    }
    Mp(1).inTransition = true;
    Mp(1).position = 0.7;
    button(controls.switches[1])->SetSwitched(true);
    button(controls.panelButtons[1])->SetSwitched(true);
    plugin->RefreshMultiParameterControls(1);
    EXPECT_FALSE(button(controls.switches[1])->GetSwitched());
    EXPECT_FALSE(button(controls.panelButtons[1])->GetSwitched());

    // The knob's double click goes to "DefaultValue", also after it changed.
    auto* knob = dynamic_cast<ZControlValue*>(controls.knobs[2]);
    ASSERT_NE(knob, nullptr);
    for (double d : {0.25, 0.75}) {
        Mp(2).value.v.real.defaultValue = d;
        Mp(2).value.v.real.value = 0.5;
        plugin->RefreshMultiParameterControls(2);
        knob->ResetToDefault();
        EXPECT_DOUBLE_EQ(Mp(2).value.v.real.value, d);
    }

    // A host change of the trigger's value: its change event, posted when the editor updates its
    // parameters and handled on the GUI thread, shows both of its buttons off again.
    button(controls.switches[1])->SetSwitched(true);
    button(controls.panelButtons[1])->SetSwitched(true);
    const int32_t host = plugin->FindParameterByName(ZString("MultiParameter 2"));
    ASSERT_GE(host, 0);
    plugin->SetParameter(host, 1.0, false);
    plugin->OnAutomationUpdateRequest(); // what the automation-update thread asks for
    EXPECT_TRUE(button(controls.panelButtons[1])->GetSwitched()) << "not before the GUI thread runs";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_FALSE(button(controls.switches[1])->GetSwitched());
    EXPECT_FALSE(button(controls.panelButtons[1])->GetSwitched());
}

// The panel picture: shown with the picture on black while the shell shows one, hidden otherwise.
TEST_F(MultiPanelTest, ThePanelPictureShowsOnBlackOrHides) {
    auto* box = new ZColorBox(editor, ZString("ImageBg"));
    auto* image = new ZStatic(box, ZString("Image"), ZContentRef(ZString(), 24));
    ZBitmap bitmap(8, 8);
    auto& controls = plugin->multiParameterControls;
    controls.picture = image;
    controls.pictureBitmap = &bitmap;
    controls.showPicture = true;
    plugin->BuildMultiParametersPanel();
    EXPECT_TRUE(image->visible);
    EXPECT_EQ(image->GetContent().Get()->image, reinterpret_cast<intptr_t>(&bitmap));
    EXPECT_EQ(box->ownColor, ZColor(0, 0, 0, 255));
    controls.showPicture = false;
    plugin->BuildMultiParametersPanel();
    EXPECT_FALSE(image->visible);
    controls.showPicture = true;
    controls.pictureBitmap = nullptr;
    image->visible = true;
    plugin->BuildMultiParametersPanel();
    EXPECT_FALSE(image->visible);
    controls.picture = nullptr;
}
