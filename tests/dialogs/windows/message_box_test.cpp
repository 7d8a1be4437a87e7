// The message boxes through their real window: picture, buttons, default and focus, Escape,
// size, the box's own copy of the message, the lifted busy pointer and the results.

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "controls/ZStatic.h"
#include "core/ZException.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "dialogs/windows/ZMessageDialogWindow.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

class MessageBoxTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ZDialogScript::Reset();
        ZInstallDialogWindows();
    }
    void TearDown() override {
        ZDialogScript::Reset();
        ControlWindowTest::TearDown();
    }
    static ZContentRef Message(const char* text) { return ZContentRef(ZString(text), 24); }
};

// A button's content as "text/icon".
std::string Describe(ZButton* button) {
    const ZContentRef content = button->GetContent();
    const ZContentData* data = content.Get();
    std::string icon = data && data->imageKind == ZContentData::StdIcon ? std::to_string(data->image) : "-";
    return Str(content.GetText()) + "/" + icon;
}

TEST_F(MessageBoxTest, EachBoxHasItsPictureButtonsDefaultAndEscape) {
    const struct {
        int32_t kind;
        bool defaultYes;
        intptr_t picture;
        std::vector<std::string> buttons;
        std::vector<int32_t> modal;
        int32_t defaultIndex;
        bool escape;
    } cases[] = {
        {ZDialogScript::InformationBox, false, 2, {"/29"}, {1}, 0, true},
        {ZDialogScript::ErrorBox, false, 4, {"Close/16"}, {1}, 0, true},
        {ZDialogScript::QuestionBox, true, 3, {"Yes/29", "No/16"}, {3, 4}, 0, false},
        {ZDialogScript::QuestionBox, false, 3, {"Yes/29", "No/16"}, {3, 4}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.defaultYes);
        auto box =
            ZBuildMessageBox(c.kind, Message("Something happened."), window, ZString("Cap"), c.defaultYes);
        EXPECT_EQ(box->image->GetContent().Get()->image, c.picture);
        EXPECT_EQ(box->image->GetContent().Get()->imageKind, ZContentData::StdBitmap);
        ASSERT_EQ(box->GetButtonCount(), int32_t(c.buttons.size()));
        for (int32_t i = 0; i < box->GetButtonCount(); ++i) {
            ZButton* button = box->GetButton(i);
            EXPECT_EQ(Str(button->GetName()), "Button" + std::to_string(i));
            EXPECT_EQ(Describe(button), c.buttons[size_t(i)]);
            EXPECT_EQ(button->modalValue, c.modal[size_t(i)]);
            EXPECT_EQ(button->defaultButton, i == c.defaultIndex);
        }
        EXPECT_EQ(box->GetFocus(), box->GetButton(c.defaultIndex));
        EXPECT_EQ(box->closeOnEscape, c.escape);
        EXPECT_FALSE(box->resizableX);
        EXPECT_FALSE(box->resizableY);
        EXPECT_FALSE(box->closeOnDeactivation) << "stays open when another window is activated";
        EXPECT_EQ(box->captionButtons, 0);
        EXPECT_EQ(Str(box->GetCaption()), "Cap");
    }
}

TEST_F(MessageBoxTest, BoxIsAQuarterOfTheWorkAreaWide) {
    auto shortBox = ZBuildMessageBox(ZDialogScript::ErrorBox, Message("Short."), window, ZString(), false);
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "A long message that wraps. ";
    auto longBox =
        ZBuildMessageBox(ZDialogScript::ErrorBox, Message(longText.c_str()), window, ZString(), false);
    EXPECT_EQ(shortBox->sizeX, 480);
    EXPECT_EQ(longBox->sizeX, 480);
    EXPECT_GT(shortBox->sizeY, 1);
}

TEST_F(MessageBoxTest, TheBoxWrapsAndCentresItsOwnCopyOfTheMessage) {
    ZContentRef plain = Message("One line.");
    ZContentRef kept(ZString("Kept flags."), 1);
    const int32_t uses = plain.GetUseCount();
    auto a = ZBuildMessageBox(ZDialogScript::InformationBox, plain, window, ZString(), false);
    auto b = ZBuildMessageBox(ZDialogScript::InformationBox, kept, window, ZString(), false);
    EXPECT_EQ(a->info->GetContent().GetTextFlags(), 8);
    EXPECT_EQ(a->info->GetContent().Get()->alignment, 0);
    EXPECT_EQ(b->info->GetContent().GetTextFlags(), 1);
    EXPECT_EQ(b->info->GetContent().Get()->alignment, 0);
    EXPECT_EQ(plain.GetTextFlags(), 24);
    EXPECT_EQ(plain.Get()->alignment, ZContentData::LeftTop);
    EXPECT_EQ(plain.GetUseCount(), uses);
    EXPECT_EQ(kept.GetTextFlags(), 1);
    // Outside texts are plain text: brackets stay as they are.
    auto c = ZBuildMessageBox(ZDialogScript::ErrorBox, Message("<b>x"), window, ZString(), false);
    EXPECT_EQ(Str(c->info->GetContent().GetText()), "<b>x");
    EXPECT_EQ(c->info->GetContent().Get()->stml, nullptr);
}

TEST_F(MessageBoxTest, CaptionsResultsAndTheLiftedBusyPointer) {
    root->SetCursorOverride(1);
    std::vector<int32_t> seen;
    ZDialogScript::AnswerQuestion(true, [&] { seen.push_back(root->GetCursorOverride()); });
    EXPECT_TRUE(ZQuestionBox(Message("Go?"), window, false));
    ZDialogScript::AnswerQuestion(false, [&] { seen.push_back(root->GetCursorOverride()); });
    EXPECT_FALSE(ZQuestionBox(Message("Go?"), window, true, ZString("Really")));
    EXPECT_FALSE(ZQuestionBox(Message("Nobody answers."), window)) << "unanswered: No";
    ZDialogScript::AnswerQuestion(true, [&] { ZThrow(ZString("Broken.")); });
    EXPECT_THROW(ZQuestionBox(Message("Go?"), window), ZException);
    ZErrorBox(Message("Bad."), window);
    ZInformationBox(Message("Done."), window, ZString("Presets"));
    EXPECT_EQ(seen, (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(root->GetCursorOverride(), 1) << "back in force, also after the exception";

    const auto shown = ZDialogScript::TakeShown();
    const char* captions[] = {"Question", "Really", "Question", "Question", "Error", "Presets"};
    ASSERT_EQ(shown.size(), 6u);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(Str(shown[i].caption), captions[i]) << i;
    root->SetCursorOverride(-1);
}

} // namespace
