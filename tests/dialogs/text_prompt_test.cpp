// The text prompts answered by the script: their window names, the kept and handed-back texts,
// the handler calls of the non-blocking prompts and the lifted busy pointer.

#include <gtest/gtest.h>

#include "dialogs/ZDialogScript.h"
#include "dialogs/ZEditTextBox.h"
#include "gui/ZWindows.h"

namespace {

// Runs the text prompts with nobody at the keyboard: a test queues an answer or a cancel with
// ZDialogScript, opens a prompt, then checks the result, the handler calls and the cursor
// override. The queue is consumed as prompts open, so an answer must be queued before its prompt.
// That script state is shared by the tests, so the fixture resets it on both sides of each one.
// Receiver records handler calls for later checks, while Chain reacts inside the handler by
// deleting the sender and opening another prompt.
std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

struct Receiver : ZEventTarget {
    void OnText(ZOnStringParams* params) {
        texts.push_back(Str(params->text));
        senders.push_back(params->sender);
        // Read inside the handler because the lifted override shows only while the prompt runs;
        // afterwards the root is back at its old value.
        if (root) cursors.push_back(root->GetCursorOverride());
    }
    std::vector<std::string> texts;
    std::vector<ZObject*> senders;
    std::vector<int32_t> cursors;
    ZWindows* root = nullptr;
};

class TextPrompt : public ::testing::Test {
protected:
    void SetUp() override { ZDialogScript::Reset(); }
    void TearDown() override { ZDialogScript::Reset(); }
    static ZContentRef Prompt() { return ZContentRef(ZString("Name?"), 24); }
};

TEST_F(TextPrompt, DialogsAreNamedAndKeepNoTextInTheirState) {
    const struct {
        bool multiLine;
        const char* caption;
        const char* name;
    } cases[] = {{false, "", "EditDialog"}, {true, "Notes", "EditDialogMultiLine"}};
    for (const auto& c : cases) {
        // The first false means no Cancel button and the true after the filter means password;
        // both are checked below.
        ZEditTextDialog dialog(nullptr, Prompt(), ZString("x"), false, ZString(c.caption), nullptr, true,
                               c.multiLine);
        EXPECT_EQ(Str(dialog.GetName()), c.name);
        EXPECT_FALSE(dialog.saveSubControlState);
        EXPECT_FALSE(dialog.hasCancel);
        EXPECT_TRUE(dialog.password);
        if (!*c.caption) EXPECT_EQ(dialog.captionType, 0) << "an empty caption: no caption bar";
    }
}

TEST_F(TextPrompt, NonBlockingPromptsCallTheirHandlerOnceOnOkOnly) {
    ZWindows root(nullptr, nullptr, nullptr);
    root.SetCursorOverride(1);
    Receiver receiver;
    receiver.root = &root;
    using Opener =
        ZEditTextDialog* (*)(const ZContentRef&, const ZString&, const ZEvent<ZOnStringParams>::Record&, bool,
                             ZControl*, const ZString&, const ZCharFilter::Interface*, bool);
    // ZEditTextBoxNonBlocking can also be called with a target and a method, as Chain does, so the
    // cast picks the form taking a record.
    for (Opener open : {Opener(&ZEditTextBoxNonBlocking), Opener(&ZEditMultiLineTextBoxNonBlocking)}) {
        receiver.texts.clear();
        receiver.senders.clear();
        receiver.cursors.clear();
        ZEvent<ZOnStringParams>::Record record;
        record.target = &receiver;
        record.method = ZMethodPointer::From(&Receiver::OnText);
        // The invoker's template arguments must match the target's class and the handler's
        // parameter, since the record itself holds them untyped.
        record.invoker = &ZInvokeBoundMethod<ZEventTarget, Receiver, ZOnStringParams*>;
        ZDialogScript::AnswerTextPrompt(ZString("typed\nmore"));
        std::unique_ptr<ZEditTextDialog> ok(
            open(Prompt(), ZString("first"), record, true, nullptr, ZString(), nullptr, false));
        // Stops the test here on a mismatch, as senders[0] below needs at least one call.
        ASSERT_EQ(receiver.texts, std::vector<std::string>{"typed\nmore"})
            << "called before the prompt returns";
        EXPECT_EQ(receiver.senders[0], ok.get());
        EXPECT_EQ(receiver.cursors, std::vector<int32_t>{-1});
        ok->Accept(ZString("again"));
        EXPECT_EQ(receiver.texts.size(), 1u) << "a closed prompt stays closed";

        // One cancel for two prompts: the first takes it, the second finds the queue empty and
        // must end with the same result.
        ZDialogScript::CancelTextPrompt();
        std::unique_ptr<ZEditTextDialog> cancelled(
            open(Prompt(), ZString("first"), record, true, nullptr, ZString(), nullptr, false));
        std::unique_ptr<ZEditTextDialog> unanswered(
            open(Prompt(), ZString("first"), record, true, nullptr, ZString(), nullptr, false));
        // Still 1 from the accepted prompt, as the list is not cleared in between.
        EXPECT_EQ(receiver.texts.size(), 1u) << "Cancel never calls the handler";
        EXPECT_EQ(cancelled->GetModalResult(), ZControl::ModalCancel);
        EXPECT_EQ(unanswered->GetModalResult(), ZControl::ModalCancel);
        EXPECT_EQ(root.GetCursorOverride(), 1) << "the busy pointer is back";
    }
}

TEST_F(TextPrompt, ModalPromptHandsBackTheTextOrLeavesIt) {
    ZWindows root(nullptr, nullptr, nullptr);
    root.SetCursorOverride(1);
    ZString text("secret");
    ZDialogScript::AnswerTextPrompt(ZString("p4ss"));
    EXPECT_TRUE(ZEditTextBox(Prompt(), text, false, nullptr, ZString(), nullptr, true));
    EXPECT_EQ(Str(text), "p4ss") << "the real text, not its mask";
    // Nothing is queued any more, so the prompt fails and must leave "p4ss" from the previous call
    // in place.
    EXPECT_FALSE(ZEditTextBox(Prompt(), text, true, nullptr, ZString("Name")));
    EXPECT_EQ(Str(text), "p4ss");
    EXPECT_EQ(root.GetCursorOverride(), 1);
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    // The record holds the text the prompt opened with, not the typed "p4ss".
    EXPECT_EQ(Str(shown[0].text), "secret");
    EXPECT_EQ(Str(shown[1].caption), "Name");
}

// A caller that keeps one prompt: its handler opens the next prompt, deleting the one whose
// OnClose is running (the second handler of that dialog is then never called).
struct Chain : ZEventTarget {
    // Runs nested: "one" deletes the first dialog and opens the second, whose queued "next" calls
    // this again before the opening returns.
    void OnText(ZOnStringParams* params) {
        texts.push_back(Str(params->text));
        // Ends the chain at the second text; otherwise each answer would queue and open yet
        // another prompt.
        if (texts.size() > 1) return;
        delete current;
        current = nullptr;
        ZDialogScript::AnswerTextPrompt(ZString("next"));
        ZEditTextDialog* next =
            ZEditTextBoxNonBlocking(ZContentRef(ZString("Again?"), 24), ZString(), this, &Chain::OnText, true,
                                    nullptr, ZString(), nullptr, false);
        // Set only after the nested call has returned, so during that call current is null.
        current = next;
    }
    void Late(ZOnStringParams*) { ++late; }
    std::vector<std::string> texts;
    ZEditTextDialog* current = nullptr;
    int32_t late = 0;
};

TEST_F(TextPrompt, AHandlerMayDeleteItsOwnDialog) {
    Chain chain;
    // A raw pointer, because the handler deletes this dialog and an owning pointer would delete it
    // again.
    auto* first = new ZEditTextDialog(nullptr, Prompt(), ZString(), true, ZString(), nullptr, false);
    chain.current = first;
    first->onString.AddHandler(&chain, &Chain::OnText);
    // Added after OnText, so its turn would come when the dialog is already deleted; late staying
    // 0 shows the dispatch stopped.
    first->onString.AddHandler(&chain, &Chain::Late);
    first->Accept(ZString("one"));
    EXPECT_EQ(chain.texts, (std::vector<std::string>{"one", "next"}));
    EXPECT_EQ(chain.late, 0);
    // This is the second prompt, which OnText left alive by returning early.
    delete chain.current;
    // The first dialog, deleted while it closed, goes with the deferred calls.
    ZGlobalEventProcessor.ExecuteEvents();
}

} // namespace
