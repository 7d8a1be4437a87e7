// Help texts as HTML: the conversions in their order, and only safe markup left on the page.

#include <string>

#include <gtest/gtest.h>

#include "gui/stml/ZSTMLToHTML.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

// Runs the converter, which changes the string in place, and compares its result as UTF-8 with the
// expected HTML. One table covers single conversions and the filtering of tags, and a second test
// covers how replacements follow on each other. A line feed in the result would appear as a
// backslash and an n, as the dump helper writes it.
std::string Convert(const char* text) {
    ZString s(text);
    ZConvertSTMLToHTML(s);
    return StmlUtf8(s);
}

TEST(StmlToHtml, Conversions) {
    // The first cases are tags with an HTML counterpart, matched whatever their case. An img stays
    // unchanged if it has just a known icon name; an unknown name or a further attribute such as
    // onload removes the whole tag. Near the end, a less-than sign that opens no complete tag is
    // escaped, and an ampersand is escaped unless it starts a well-formed entity.
    struct Case {
        const char* stml;
        const char* html;
    } cases[] = {
        {"", ""},
        {"Press <shortcut>F1</shortcut>", "Press <span class=\"shortcut\">F1</span>"},
        {"X</Name>", "X</span>"},
        {"<shortcutnop>a</shortcutnop>", "<span class=\"shortcutnop\">a</span>"},
        {"<NAME>a</name><control>b</control><value>c</value><range>d</range>",
         "<span class=\"name\">a</span><span class=\"control\">b</span><span class=\"value\">c</span><span "
         "class=\"range\">d</span>"},
        {"<reference>a</reference><symbol>b</symbol><example>c</example>",
         "<span class=\"reference\">a</span><span class=\"symbol\">b</span><span class=\"example\">c</span>"},
        {"<cred>a</cred><cblue>b</cblue><cgreen>c</cgreen>",
         "<span class=\"cred\">a</span><span class=\"cblue\">b</span><span class=\"cgreen\">c</span>"},
        {"a<p>b</p>", "a<br />b"},
        {"<l2>Title</l2>", "<h1>Title</h1>"},
        {"<l3>Title</l3>", "<h1>Title</h1>"},
        {"<l1>Title</l1>", "<h2>Title</h2>"},
        {"<b>bold</b> <i>it</i> <s>small</s> <B>x</B>", "<b>bold</b> <i>it</i> <s>small</s> <B>x</B>"},
        {"<img icon=process> <img icon=\"ZoomIn\">", "<img icon=process> <img icon=\"ZoomIn\">"},
        // Tags the conversion neither writes nor lets through vanish, their text kept.
        {"<center>mid</center><l4>big</l4><cd>c</cd><hline>", "midbigc"},
        {"<tr><td>cell</td></tr>", "cell"},
        {"<p singleline=1>x< p>", "x&lt; p>"},
        {"<script>alert(1)</script>", "alert(1)"},
        {"<img src=x onerror=\"a>b\">t", "t"},
        {"<img icon=nonsense>t<img icon=eye onload=x>", "t"},
        {"<span class=\"name\" onclick=x>a</span>", "a</span>"},
        {"<!-- hidden -->shown<!doctype html>", "shown"},
        {"a < b, 1<2, x<", "a &lt; b, 1&lt;2, x&lt;"},
        {"<unclosed", "&lt;unclosed"},
        {"R&D &amp; &lt; &#10; &#x41; &bad &;", "R&amp;D &amp; &lt; &#10; &#x41; &amp;bad &amp;;"},
    };
    // Expectations do not stop the loop, so one run reports every failing case with its source.
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c.stml), c.html) << c.stml;
}

TEST(StmlToHtml, ReplacementsRunInOrder) {
    // "<p>" becomes "<br />" before the headings; an inserted text is not searched again.
    EXPECT_EQ(Convert("<name><name></name>"), "<span class=\"name\"><span class=\"name\"></span>");
    // The break made from the inner p tag is still there after the heading tags around it have
    // been replaced.
    EXPECT_EQ(Convert("<l1><p></l1>"), "<h2><br /></h2>");
}

} // namespace
