// The edit's line table, selection model, hit test and painting.

#include <cstdlib>

#include "controls/ZScrollBar.h"
#include "tests/controls/edit/EditKit.h"

namespace {

using Lines = std::vector<std::pair<int32_t, int32_t>>;

// Flattens the table into start and length pairs, so that one comparison covers every line.
Lines LinesOf(ZEdit& e) {
    Lines out;
    for (const ZEdit::Line& l : e.GetLines())
        out.push_back({l.start, l.length});
    return out;
}

using EditLines = EditTest;

TEST_F(EditLines, WrappingBuildsTheLineTable) {
    // Widths are one pixel less than the characters they hold (6 pixels a character).
    const struct Case {
        const char* what;
        std::u16string text;
        int32_t width;
        bool wrap;
        // Start and length of each line. In the first case the width holds eight characters, so
        // the text breaks at the space at index 5; the next line starts at 6, and 5 belongs to
        // neither. In the last, 703 characters are cut at 600, and the other 103, the space among
        // them, fit the second line.
        Lines lines;
    } cases[] = {
        {"a space that breaks belongs to no line", u"hello world", 6 * 8 + 1, true, {{0, 5}, {6, 5}}},
        {"a long word breaks hard, nothing lost",
         std::u16string(30, u'w'),
         6 * 10 + 1,
         true,
         {{0, 10}, {10, 10}, {20, 10}}},
        {"a trailing line feed gives an empty last line", u"ab\n", 100, true, {{0, 2}, {3, 0}}},
        {"a line feed ends a line at once", u"ab\ncd", 100, true, {{0, 2}, {3, 2}}},
        {"a width narrower than a character still moves on", std::u16string(30, u'x'), 2, true,
         Lines(30, {0, 1})},
        {"unwrapped lines end only at line feeds",
         u"hello world\nab\n",
         20,
         false,
         {{0, 11}, {12, 2}, {15, 0}}},
        {"an empty text has one empty line", u"", 100, true, {{0, 0}}},
        {"a line longer than one measured piece",
         std::u16string(700, u'x') + u" ab",
         6 * 600 + 1,
         true,
         {{0, 600}, {600, 103}}},
    };
    for (const Case& c : cases) {
        ZEdit* e = Make("", c.width, 40, true);
        e->SetOption(ZEdit::WrapOption, c.wrap);
        e->SetText(Z(c.text));
        Lines expected = c.lines;
        // The table gives this case thirty equal pairs of 0 and 1; here they become 0 1, 1 1, up
        // to 29 1. The case is picked by its width and the third character of its description, so
        // rewording that text can leave the pairs equal and fail the case.
        if (c.what[2] == 'w' && c.width == 2)
            for (int32_t i = 0; i < 30; ++i)
                expected[size_t(i)] = {i, 1};
        EXPECT_EQ(LinesOf(*e), expected) << c.what;
        delete e;
    }
}

TEST_F(EditLines, CursorLinesSelectionsAndClamping) {
    ZEdit* e = Make("", 100, 40, true);
    e->SetText(ZString("ab\n"));
    e->SetCursorPos(3);
    EXPECT_EQ(e->GetCursorLine(), 1) << "after the line feed";
    e->SetCursorPos(2);
    EXPECT_EQ(e->GetCursorLine(), 0) << "just after a line's last character";

    e->SetText(ZString("abcdefghij"));
    // The ends may come in either order, and the larger one is exclusive; GetSelection gives back
    // the last selected character instead, so 7 and 3 come back as 3 and 6.
    e->SetSelection(7, 3);
    int32_t first = 0, last = 0;
    e->GetSelection(first, last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 6);
    // Outside values are clamped into the text; -1 stays "none".
    const struct {
        int32_t start, end, first, last;
    } clamps[] = {{-5, 99, 0, 9}, {99, 2, 2, 9}, {4, -1, 0, -1}, {4, -7, 0, -1}};
    // With ten characters, -5 and 99 become 0 and 10, reported as 0 to 9. A negative end is not
    // clamped to 0 like a negative start: it means no selection, and the start is then reported as
    // 0 too.
    for (const auto& c : clamps) {
        e->SetSelection(c.start, c.end);
        e->GetSelection(first, last);
        EXPECT_EQ(first, c.first) << c.start << " " << c.end;
        EXPECT_EQ(last, c.last) << c.start << " " << c.end;
    }
    e->SetSelection(-5, 99);
    e->DeleteSelection();
    EXPECT_EQ(Str(e->GetText()), "");
    EXPECT_EQ(e->GetCursorPos(), 0);
    e->SetCursorPos(50);
    EXPECT_EQ(e->GetCursorPos(), 0);
}

TEST_F(EditLines, HitTestsOfSingleAndMultiLineEdits) {
    ZEdit* single = Make("abcdefghijklmnopqrstuvwxyz", 60, 12);
    EXPECT_EQ(single->GetPositionAt(0, 5), 0);
    // Pixel 23 divided by 6 gives character 3; the hit is rounded down, not to the nearer gap
    // between characters.
    EXPECT_EQ(single->GetPositionAt(6 * 3 + 5, 5), 3) << "the right half of a character is still it";
    // The scroll position counts characters, not pixels. From 4, pixel -1 is one character back
    // and gives 3, pixel -13 is three back and gives 1, and pixel 6 is one forward and gives 5.
    single->SetScrollX(4);
    EXPECT_EQ(single->GetPositionAt(-1, 5), 3) << "one pixel left of the text: the character scrolled out";
    EXPECT_EQ(single->GetPositionAt(-13, 5), 1);
    EXPECT_EQ(single->GetPositionAt(6, 5), 5);
    single->SetScrollX(1);
    EXPECT_EQ(single->GetPositionAt(-1, 5), 0);
    single->SetScrollX(0);
    EXPECT_EQ(single->GetPositionAt(-1, 5), -1) << "callers clamp";

    single->SetShowChar(u'*');
    single->SetText(ZString("hello"));
    EXPECT_EQ(Str(single->GetDisplayText()), "*****");
    EXPECT_EQ(single->GetPositionAt(6 * 4 + 1, 5), 4);

    ZEdit* multi = Make("", 100, 40, true);
    multi->SetShowChar(u'*');
    multi->SetText(ZString("hello\nworld"));
    EXPECT_EQ(Str(multi->GetDisplayText()), "hello\nworld") << "several lines ignore the show character";
    EXPECT_EQ(multi->GetPositionAt(6 * 2, 8 + 3), 6 + 2);
    EXPECT_EQ(multi->GetPositionAt(500, 3), 5) << "past the end of a line: its end";
    EXPECT_EQ(multi->GetPositionAt(3, 500), 6) << "below the last line: the last line";

    single->SetOption(ZEdit::CenterText, true);
    single->SetCursorPos(2);
    Mouse(single, ZSystemEvent::LeftButtonDown, 40, 5);
    EXPECT_EQ(single->GetCursorPos(), 2) << "a centred edit keeps its cursor on a click";
}

TEST_F(EditLines, PaintsTextSelectionCaretAndHint) {
    auto paint = [&](ZEdit* e) { return PaintOf(e, &style); };
    // The hint: italics while empty and unfocused; once focused only the caret.
    ZEdit* other = Make("other", 60, 12);
    ZEdit* search = Make("", 60, 12);
    search->hint = ZString("Search");
    other->SetFocus();
    Painted hinted = paint(search);
    ASSERT_EQ(hinted.texts.size(), 1u);
    EXPECT_EQ(hinted.texts[0].text, "Search");
    EXPECT_EQ(hinted.texts[0].font, &style.italic);
    EXPECT_EQ(hinted.texts[0].flags, 24);
    search->SetFocus();
    ASSERT_TRUE(search->IsFocused());
    ASSERT_TRUE(search->IsCaretShown());
    Painted focused = paint(search);
    ASSERT_EQ(focused.texts.size(), 1u);
    EXPECT_EQ(focused.texts[0].text, "") << "no hint";
    ASSERT_EQ(focused.lines.size(), 1u) << "the caret";
    EXPECT_EQ(focused.lines[0].op, ZColorOp::Invert);

    // Five stars are painted for a five-letter password.
    ZEdit* password = Make("", 60, 12);
    password->SetShowChar(u'*');
    password->SetText(ZString("abcde"));
    EXPECT_EQ(paint(password).texts.at(0).text, "*****");

    // Scrolled to 4 with characters 0 to 3 selected: nothing inverted.
    ZEdit* scrolled = Make("abcdefghijklmnop", 30, 12);
    scrolled->SetScrollX(4);
    scrolled->SetCursorPos(6);
    scrolled->SetSelection(0, 4);
    Painted s = paint(scrolled);
    EXPECT_EQ(s.texts.at(0).text, "efghijklmnop");
    EXPECT_TRUE(s.fills.empty());
    // Selects characters 3 to 5, of which 4 and 5 are visible: two characters of 6 pixels. The
    // right edge of a fill is inclusive, hence the 12 - 1 below.
    scrolled->SetSelection(3, 6);
    Painted s2 = paint(scrolled);
    ASSERT_EQ(s2.fills.size(), 1u) << "the visible part of the selection";
    EXPECT_EQ(s2.fills[0].rect.left, scrolled->contentRect.left);
    EXPECT_EQ(s2.fills[0].rect.right, scrolled->contentRect.left + 12 - 1);
    EXPECT_EQ(s2.fills[0].op, ZColorOp::Invert);

    // A 30-character word wrapped at 10: the caret at 10 is drawn once, at the end of line 0.
    ZEdit* word = Make("", 6 * 10 + 1, 40, true);
    word->SetText(ZString::Copy8Bit(std::string(30, 'w').c_str()));
    word->SetCursorPos(10);
    word->ShowCaret();
    Painted w = paint(word);
    ASSERT_EQ(w.lines.size(), 1u);
    EXPECT_EQ(w.lines[0].from.x, word->contentRect.left + 60);
    EXPECT_EQ(w.lines[0].from.y, word->contentRect.top);
    word->HideCaret();
}

// The time is kept outside the test because the clock hook is a plain function and can capture
// nothing.
uint32_t FakeNow = 0;
uint32_t FakeClock() {
    return FakeNow;
}

TEST_F(EditLines, TheCaretBlinksEvery200MsOfTheWindowSystemsClockWhileFocused) {
    FakeNow = 1000;
    Win32SetClockHook(&FakeClock);
    ZEdit* other = Make("other", 60, 12);
    ZEdit* e = Make("abc", 60, 12);
    e->SetFocus();
    ASSERT_TRUE(e->IsCaretShown());
    std::vector<bool> phases;
    // Each step moves the clock by one blink period and then pumps until the caret has changed.
    // Starting from a shown caret, the recorded phases must alternate from hidden; a missed change
    // would record the same phase twice.
    for (int32_t step = 0; step < 4; ++step) {
        FakeNow += 200;
        const bool before = e->IsCaretShown();
        PumpUntil([&] { return e->IsCaretShown() != before; });
        phases.push_back(e->IsCaretShown());
    }
    EXPECT_EQ(phases, (std::vector<bool>{false, true, false, true}));
    other->SetFocus();
    EXPECT_FALSE(e->IsCaretShown()) << "hidden with the focus";
    FakeNow += 400;
    PumpUntil([] { return false; }, 30);
    EXPECT_FALSE(e->IsCaretShown()) << "and the timer stopped";
    // Takes the fake clock out again; left in, later tests would read a time that no longer moves.
    Win32SetClockHook(nullptr);
}

TEST_F(EditLines, SecondWrapAfterAResizeAndScrollBars) {
    ZEdit* e = Make("", 6 * 5 + 1, 17, true);
    // Twenty letters at five a line make four lines, and a height of 17 has room for two rows of 8
    // pixels.
    e->SetText(ZString("aaaaabbbbbcccccddddd"));
    EXPECT_EQ(e->GetLines().GetCount(), 4);
    EXPECT_EQ(e->GetVisibleRows(), 2);
    ZScrollBar* bar = e->GetVerticalScrollBar();
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_FALSE(e->GetHorizontalScrollBar()->IsVisible()) << "wrapped lines need no horizontal bar";
    // The vertical bar counts lines from 0, so its maximum is the last line's index, while the
    // horizontal one below counts pixels.
    EXPECT_EQ(bar->GetMaximum(), 3);
    e->SetCursorPos(20);
    e->ScrollToCursor();
    EXPECT_EQ(e->GetFirstVisibleLine(), 2);
    // Wider now: the table is rebuilt and the first line kept inside it.
    e->sizeX = 6 * 20 + 1;
    // Assigning the size field alone lays nothing out; this refresh brings the edit to its new
    // width.
    window->RefreshWindow();
    EXPECT_EQ(LinesOf(*e), (Lines{{0, 20}}));
    EXPECT_EQ(e->GetFirstVisibleLine(), 0);
    // Unwrapped: the horizontal bar spans the widest line.
    e->SetOption(ZEdit::WrapOption, false);
    EXPECT_TRUE(e->GetHorizontalScrollBar()->IsVisible());
    EXPECT_EQ(e->GetHorizontalScrollBar()->GetMaximum(), 6 * 20);
}

TEST_F(EditLines, CaretAndSelectionMatchTheReviewedGolden) {
    // The test font draws M, a, b, c, d and the space; any other character is a dash.
    // A caret after "Mad"; "cab" selected; a wrapped selection over two lines with the caret in
    // the last line.
    ZEdit* single = Make("Mad cab dab", 100, 12);
    single->posY = 20;
    single->SetCursorPos(3);
    ZEdit* selected = Make("Mad cab dab", 100, 12);
    selected->posX = 120;
    selected->posY = 20;
    selected->SetSelection(4, 7);
    selected->SetCursorPos(7);
    ZEdit* multi = Make("", 6 * 12 + 1, 44, true);
    multi->posY = 38;
    multi->SetText(ZString("abc dab cad bad dab cab Mad"));
    // The text wraps into lines starting at 0, 12 and 24. Characters 4 to 14 are therefore "dab
    // cad" on the first line and "bad" on the second.
    multi->SetSelection(4, 15);
    multi->SetCursorPos(22);
    ZEdit* hint = Make("", 100, 12);
    hint->posY = 88;
    hint->hint = ZString("add a cab");
    ZEdit* masked = Make("secret", 100, 12);
    masked->posY = 104;
    masked->SetShowChar(u'M');
    window->RefreshWindow();
    single->ShowCaret();
    multi->ShowCaret();
    // The carets were turned on after the refresh, so the window is marked and painted again
    // before the screen is read.
    window->MarkForRepaint();
    window->UpdateWindow();
    ZBitmap shown = ScreenOf(static_cast<HWND>(ws->GetNativeHandle(window)));
    ASSERT_GT(shown.GetWidth(), 0);
    EXPECT_EQ(DifferFromGolden(shown, "edit/golden/edits.png"), 0);
    single->HideCaret();
    multi->HideCaret();
}

} // namespace
