// The file dialog answered by the dialog script: confirmed with a path or cancelled, and recorded
// with its name, mode, caption and filters.

#include <gtest/gtest.h>

#include "dialogs/ZDialogScript.h"
#include "dialogs/ZFileDialog.h"

namespace {

// Reads up to the first zero byte, so the buffer must hold a terminator, and text with a zero
// inside would be cut there.
std::string Text(const ZString& text) {
    ZBuffer bytes = text.ToUTF8(true);
    return reinterpret_cast<const char*>(bytes.GetData());
}

// Answers are used up in the order they were queued: the path goes to the first dialog shown, the
// cancellation to the second, and the third showing finds the queue empty.
TEST(FileDialog, ConfirmedCancelledAndUnansweredDialogs) {
    ZDialogScript::Reset();
    ZDialogScript::AnswerFileDialog(ZString("/tmp/a.zrf"));
    ZDialogScript::CancelFileDialog();
    const std::vector<ZFileDialog::Filter> filters = {{ZString("Style definition files"), ZString("zrf")}};

    ZFileDialog open(nullptr, ZString("LoadDialog"), ZFileDialog::Open, ZString("Load"), filters);
    EXPECT_EQ(open.ShowModal(nullptr), ZControl::ModalOk);
    EXPECT_EQ(Text(open.GetPath()), "/tmp/a.zrf");

    ZFileDialog save(nullptr, ZString("SaveDialog"), ZFileDialog::Save, ZString("Save"), filters);
    EXPECT_EQ(save.ShowModal(nullptr), ZControl::ModalCancel);
    EXPECT_TRUE(save.GetPath().IsEmpty());
    EXPECT_EQ(save.ShowModal(nullptr), ZControl::ModalCancel) << "nothing queued: cancelled";

    // Three records for two dialog objects, since the save dialog was shown twice; cancelled and
    // unanswered showings are recorded too.
    const auto shown = ZDialogScript::TakeFileDialogs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(Text(shown[0].name), "LoadDialog");
    EXPECT_EQ(Text(shown[0].caption), "Load");
    EXPECT_FALSE(shown[0].save);
    ASSERT_EQ(shown[0].filters.size(), 1u);
    EXPECT_EQ(Text(shown[0].filters[0].first), "Style definition files");
    EXPECT_EQ(Text(shown[0].filters[0].second), "zrf");
    EXPECT_TRUE(shown[1].save);
    // Taking the records has emptied the list.
    EXPECT_TRUE(ZDialogScript::TakeFileDialogs().empty());

    ZDialogScript::AnswerFileDialog(ZString("/x"));
    ZDialogScript::Reset();
    EXPECT_EQ(open.ShowModal(nullptr), ZControl::ModalCancel) << "Reset drops queued answers";
    // There is no fixture here to clean up, so the record of the last showing is dropped by hand.
    ZDialogScript::Reset();
}

} // namespace
