/*
 * Writes HTML help for a tree of controls. WriteDocumentation goes from a control to its visible
 * children, the parent's section before theirs, and cuts each picture out of one picture of the
 * whole window. Help text is first converted to HTML, then its icon tags are replaced, and
 * ZWriteDocumentationText turns the result into bytes. Picture names depend on the files already
 * in the folder, so each picture is saved as soon as its name is chosen. Blocks about control
 * types are not written during the walk but collected in ZDocumentationTypes, which returns them
 * through InPageOrder.
 */
#include "dialogs/windows/help/ZControlDocumentation.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "core/ZFile.h"
#include "core/ZStream.h"
#include "core/module/ZModule.h"
#include "graphics/ZBitmap.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"
#include "gui/stml/ZSTMLToHTML.h"
#include "io/ZXmlItem.h"

namespace {

// Relaxed order is enough for this total: it is only added to and read, and no other data depends
// on it.
std::atomic<int64_t> Captures{0};

const char* const PictureStart = "<img src=\"images/";
const char* const SmallHeadingWithPicture = "<h3><img src=\"images/";
const char* const TypePictureStart = "<img src=\"images/controls/";
const char* const PictureEnd = "\" />";
const char* const CentredPictureEnd = "\" align=\"center\" />";

// Help texts come from markup and translations: on the page they keep only what the conversion
// lets through.
ZString AsHtml(const ZString& stml) {
    ZString text = stml;
    ZConvertSTMLToHTML(text);
    return text;
}

// Replaces every "<img icon" tag (to the next ">") by what make gives; true when one was there.
template <class Make>
bool ReplaceIconTags(ZString& text, Make make) {
    const ZString tag("<img icon");
    bool found = false;
    for (int32_t at = text.FindNoCase(tag); at >= 0; at = text.FindNoCase(tag, at)) {
        const int32_t end = text.Find(char16_t('>'), at);
        // A tag without its ">" reaches to the end of the text, so everything behind it is
        // replaced too.
        const int32_t length = (end < 0 ? text.GetLength() : end + 1) - at;
        // Called once for each tag, so a make that saves a picture saves one file per tag.
        const ZString by = make();
        text.Remove(at, length);
        text.Insert(at, by);
        // Going on behind the inserted text keeps it out of the search, so the loop ends even if
        // that text held the tag.
        at += by.GetLength();
        found = true;
    }
    return found;
}

bool IsContainer(const ZControl& control) {
    return control.controlType == ZControl::TypeWindow || control.controlType == ZControl::TypePanel ||
           control.controlType == ZControl::TypeControl;
}

// The style's caption panel lies over the caption strip of its control, outside the layouts.
// The textured style marks its panel (inCaptionArea); another one is known by where it lies.
bool InCaptionArea(ZControl* parent, ZControl* child) {
    if (child->inCaptionArea) return true;
    if (!child->overlay || parent->captionType == 0) return false;
    ZStyle* style = parent->GetStyle();
    if (!style) return false;
    const ZRect whole = parent->GetRect();
    // The rectangle starts at 0, 0 with inclusive edges. If the style moves its top to 24, the
    // caption strip is rows 0 to 23: a child ending at row 23 lies in it, one ending at row 24
    // does not.
    ZRect client{0, 0, whole.right - whole.left, whole.bottom - whole.top};
    style->GetCaptionRect(parent, client);
    const ZRect r = child->GetRect();
    return client.top > 0 && r.top >= 0 && r.bottom < client.top;
}

// A picture's file name as it stands in the page's address: the characters that would end the
// attribute, open markup or change what the address means are written as "%" and two hex digits.
ZString AsSource(const ZString& file) {
    static const char* const hex = "0123456789ABCDEF";
    ZString out;
    for (int32_t i = 0; i < file.GetLength(); ++i) {
        const char16_t ch = file[i];
        // Every character caught here is below 128, so two hex digits are enough: a space (32)
        // becomes "%20" and "#" (35) becomes "%23". Others, including those beyond ASCII, pass
        // unchanged.
        if (ch < 33 || ch == u'"' || ch == u'\'' || ch == u'&' || ch == u'<' || ch == u'>' || ch == u'%' ||
            ch == u'#' || ch == u'?' || ch == 127) {
            out += char16_t(u'%');
            out += char16_t(hex[ch >> 4]);
            out += char16_t(hex[ch & 15]);
        } else {
            out += ch;
        }
    }
    return out;
}

ZString ModuleName() {
    return ZModuleInstance ? ZModuleInstance->GetProductName() : ZString();
}

// Returns the name without the folder, as the page's addresses add their own "images/" prefix.
// Saving at once matters, since the next search for a free name looks at the files on disk.
ZString SavePicture(ZBitmap& picture, const ZString& base, const ZString& folder) {
    const ZString file = ZDocumentationPictureFile(base, folder);
    picture.SavePNGFile(ZFile::ResolveRelativePath(folder, file));
    return file;
}

} // namespace

bool ZDocumentationTypes::Has(const ZString& typeName) const {
    intptr_t at = 0;
    return index_.Find(typeName, at);
}

// The first block of a type stays and later ones are dropped. The index holds the block's position
// in blocks_, so blocks must not be removed or reordered.
void ZDocumentationTypes::Add(const ZString& typeName, const ZString& block) {
    if (Has(typeName)) return;
    index_.Add(typeName, intptr_t(blocks_.size()));
    blocks_.push_back(block);
}

// The order follows the index's 32 buckets and the entries within each, not the order in which
// types were added.
std::vector<ZString> ZDocumentationTypes::InPageOrder() const {
    std::vector<ZString> out;
    for (int32_t b = 0; b < 32; ++b) {
        const auto& bucket = index_.GetBucket(b);
        for (int32_t i = 0; i < bucket.GetCount(); ++i)
            out.push_back(blocks_[size_t(bucket[i].value)]);
    }
    return out;
}

// Characters below 256 go out as one byte each and the rest as decimal references, so the euro
// sign becomes "&#8364;". Markup characters are not escaped here; the text must already be HTML.
void ZWriteDocumentationText(ZStream& page, const ZString& text, bool lineEnd) {
    std::string bytes;
    bytes.reserve(size_t(text.GetLength()) + 1);
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        uint32_t ch = text[i];
        // A surrogate pair is joined into one code point, as two separate references would not
        // name the character: D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex, written as
        // "&#128512;". The inner ++i skips the second half.
        if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.GetLength() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            ch = 0x10000 + ((ch - 0xD800) << 10) + (uint32_t(text[++i]) - 0xDC00);
        if (ch < 256)
            bytes += char(ch);
        else
            bytes += "&#" + std::to_string(ch) + ";";
    }
    if (lineEnd) bytes += '\n';
    page.Write(bytes.data(), int32_t(bytes.size()));
}

// Returns what stands between the first "<name>" and the next "</name>", still as markup; a
// missing or unclosed element gives an empty title. "<name>Gain</name> sets the level" gives
// "Gain".
ZString ZDocumentationTitle(const ZString& help) {
    const ZString open("<name>"), close("</name>");
    const int32_t start = help.FindNoCase(open);
    if (start < 0) return ZString();
    const int32_t from = start + open.GetLength();
    const int32_t end = help.FindNoCase(close, from);
    return end < 0 ? ZString() : help.Mid(from, end - from);
}

// Dots are dropped only while the base is still empty, so "../a.b" becomes "a.b".
ZString ZDocumentationPictureBase(const ZString& pathName, const ZString& folder, bool cut) {
    ZString base;
    for (int32_t i = 0; i < pathName.GetLength(); ++i) {
        const char16_t ch = pathName[i];
        // Nothing may lead out of the folder or hide the file.
        if (ch == u'/' || ch == 0 || (ch == u'.' && base.IsEmpty())) continue;
        base += ch;
    }
    if (cut) {
        // The folder's length counts against the 250: a folder of 200 characters leaves 50 for the
        // base, and one of 250 or more leaves an empty base, which the file search then names by
        // number alone.
        const int32_t room = std::max(0, 250 - folder.GetLength());
        if (base.GetLength() > room) base = base.Mid(0, room);
    }
    return base;
}

namespace {

// This system limits one file name to 255 bytes of UTF-8: the base keeps room for three digits and
// ".png", shortened by whole characters.
ZString FitFileName(const ZString& base) {
    // That leaves 248 bytes. With characters of three bytes each, 82 fit (246 bytes) and the next
    // would reach 249, so the cut comes before it. A surrogate pair counts as four bytes and is
    // never split.
    const int32_t limit = 255 - 7;
    int32_t bytes = 0, end = 0;
    while (end < base.GetLength()) {
        const uint32_t ch = base[end];
        const bool pair = ch >= 0xD800 && ch < 0xDC00 && end + 1 < base.GetLength() &&
                          base[end + 1] >= 0xDC00 && base[end + 1] < 0xE000;
        const int32_t size = pair ? 4 : ch < 0x80 ? 1 : ch < 0x800 ? 2 : 3;
        if (bytes + size > limit) break;
        bytes += size;
        end += pair ? 2 : 1;
    }
    return end == base.GetLength() ? base : base.Mid(0, end);
}

} // namespace

// Tries the plain name first and then numbers from 0: with "a.png" and "a0.png" present the result
// is "a1.png". It creates nothing, so the name counts as taken only once the caller has saved the
// file.
ZString ZDocumentationPictureFile(const ZString& wholeBase, const ZString& folder) {
    const ZString png(".png");
    const ZString base = FitFileName(wholeBase);
    // An empty base starts with the numbers, so that no file name begins with the dot.
    if (!base.IsEmpty() && !ZFile::Exists(ZFile::ResolveRelativePath(folder, base + png))) return base + png;
    ZString file;
    for (int32_t n = 0; n <= 999; ++n) {
        file = base + ZString::FromInt64(n) + png;
        if (!ZFile::Exists(ZFile::ResolveRelativePath(folder, file))) break;
    }
    return file;
}

int64_t ZGetDocumentationCaptureCount() {
    return Captures.load(std::memory_order_relaxed);
}

void ZCountDocumentationCapture() {
    Captures.fetch_add(1, std::memory_order_relaxed);
}

// Returns the saved file's name, or an empty string when there is nothing to save. The picture
// must show the whole window from its top left corner, since the control's window rectangle is
// used as the position in it.
ZString ZControl::SaveImage(const ZBitmap& windowPicture, const ZString& folder) {
    if (windowPicture.GetWidth() <= 0 || windowPicture.GetHeight() <= 0) return ZString();
    // Only the part of the control the window shows is in its picture: one reaching beyond the
    // window is cut at its edges, one wholly outside has none.
    ZRect at = GetWindowRect();
    at.left = std::max(at.left, 0);
    at.top = std::max(at.top, 0);
    // The edges are inclusive, hence the - 1: in a picture 800 wide, a control from 780 to 819 is
    // cut to 780 to 799 and gives a picture 20 wide.
    at.right = std::min(at.right, windowPicture.GetWidth() - 1);
    at.bottom = std::min(at.bottom, windowPicture.GetHeight() - 1);
    const int64_t wide = int64_t(at.right) - at.left + 1, high = int64_t(at.bottom) - at.top + 1;
    // A control without area has no picture (a PNG cannot be empty).
    if (wide <= 0 || high <= 0) return ZString();
    const int32_t width = int32_t(wide), height = int32_t(high);
    ZBitmap cut(width, height);
    cut.CopyRect({0, 0, width - 1, height - 1}, windowPicture, {at.left, at.top});
    // Alpha is set to full on every pixel, so that no part of the saved PNG is transparent
    // whatever the window picture held there.
    ZColor* pixels = cut.GetPixels();
    for (int64_t i = 0, n = int64_t(width) * height; pixels && i < n; ++i)
        pixels[i].a = 255;
    return SavePicture(cut, ZDocumentationPictureBase(GetPathName(56), folder, true), folder);
}

// When the style shows the button through a control of its own, that control is cut from the
// window picture. Otherwise the button's content is measured and drawn into a bitmap of its own.
ZString ZControl::SaveIconImages(ZCaptionButton* button, const ZBitmap& windowPicture,
                                 const ZString& folder) {
    if (!button) return ZString();
    ZStyle* style = GetStyle();
    if (style)
        if (ZControl* shown = style->GetControlData(this, button))
            return shown->SaveImage(windowPicture, folder);
    const ZContentRef content = button->GetContent();
    if (!content.Get()) return ZString();
    // Measuring needs a drawer and a drawer needs a bitmap, so one pixel serves until the size is
    // known. The inner block ends the measuring drawer before the bitmap is resized.
    ZBitmap picture(1, 1);
    ZPoint size;
    {
        ZDrawerUsingStyle measure(this, style, &picture);
        size = content.Get()->Measure(content, measure);
    }
    if (size.x <= 0 || size.y <= 0) return ZString();
    picture.SetSize(size.x, size.y);
    {
        ZDrawerUsingStyle drawer(this, style, &picture);
        content.Get()->Draw(content, drawer, {0, 0, size.x - 1, size.y - 1});
    }
    // The button's name is added to the control's path, so buttons of one control get different
    // bases.
    const ZString base =
        ZDocumentationPictureBase(GetPathName(56) + ZString("_") + button->name, folder, false);
    return SavePicture(picture, base, folder);
}

void ZControl::WriteDocumentation(ZStream& page, const ZBitmap& windowPicture, const ZString& imagesFolder,
                                  ZDocumentationTypes& types) {
    if (!listsHelp) return; // undocumented: nothing of the control or of its subtree
    ZXmlItem description;
    DescribeControl(description);
    const ZString rawInfo = description.GetAttribute(ZString("info"), ZString());
    const bool container = IsContainer(*this);
    // Each call saves another file, so it is made only where its tag goes into the page.
    const auto picture = [&](const char* start, const char* end) {
        return ZString(start) + AsSource(SaveImage(windowPicture, imagesFolder)) + ZString(end);
    };

    if (!rawInfo.IsEmpty() || container) {
        ZString title;
        // A plug-in editor is titled by its product and other controls by the name in their help;
        // a window still without a title falls back to its own name. A container with neither info
        // nor title gets no section, but its children are still visited.
        if (pluginEditor)
            title = ModuleName();
        else if (rawInfo.FindNoCase(ZString("<name>")) >= 0)
            title = ZDocumentationTitle(rawInfo);
        if (title.IsEmpty() && isWindow) title = name;
        if (!rawInfo.IsEmpty() || !title.IsEmpty()) {
            ZString info = AsHtml(rawInfo);
            title = AsHtml(title);
            // Replaced after the conversion, so that the picture tags made here do not go through
            // it. In the title the icon tag becomes the control's picture; in the running text it
            // becomes the word "the".
            const bool titlePicture =
                ReplaceIconTags(title, [&] { return picture(PictureStart, PictureEnd); });
            ReplaceIconTags(info, [] { return ZString("the"); });
            const ZRect r = GetRect();
            const int32_t larger = std::max(r.right - r.left + 1, r.bottom - r.top + 1);
            ZString section;
            // Only containers and grouping controls whose longer side has at least 8 pixels get a
            // large heading: 8 by 3 qualifies, 7 by 7 does not.
            if ((container || groupsHelp) && larger >= 8) {
                const ZString level = isWindow ? ZString("h1") : ZString("h2");
                section = ZString("\n\n<") + level + ZString(">") + title + ZString("</") + level +
                          ZString(">\n") + picture(PictureStart, CentredPictureEnd) + ZString("\n");
            } else if (titlePicture) {
                section = ZString("\n\n<h3>") + title + ZString("</h3>");
            } else {
                // The opening h3 tag is part of the picture constant, so only the closing one is
                // written here.
                section = ZString("\n\n") + picture(SmallHeadingWithPicture, PictureEnd) + ZString("\n") +
                          title + ZString("</h3>");
            }
            if (!info.IsEmpty()) section += ZString("\n<p>\n") + info + ZString("\n</p>");
            ZWriteDocumentationText(page, section, false);
        }
    }

    if (captionType != 0) {
        for (ZCaptionButton* button : GetCaptionButtonList()) {
            const ZString help = button->GetHelp();
            // A caption button is listed only when it is visible and its help holds a name; help
            // without one is skipped.
            if (!button->HasFlag(ZCaptionButton::Visible) || help.IsEmpty()) continue;
            ZString title = ZDocumentationTitle(help);
            if (title.IsEmpty()) continue;
            title = AsHtml(title);
            ZString text = AsHtml(help);
            const auto icon = [&](const char* start) {
                return ZString(start) + AsSource(SaveIconImages(button, windowPicture, imagesFolder)) +
                       ZString(PictureEnd);
            };
            // A title that holds the icon already saved its picture, so the heading adds one only
            // when the title had none.
            const bool titlePicture = ReplaceIconTags(title, [&] { return icon(PictureStart); });
            ReplaceIconTags(text, [] { return ZString("the"); });
            ZString section = titlePicture ? ZString("\n<h3>") + title + ZString("</h3>\n")
                                           : ZString("\n\n") + icon(SmallHeadingWithPicture) + ZString("\n") +
                                                 title + ZString("</h3>");
            section += ZString("\n<p>\n") + text + ZString("\n</p>");
            ZWriteDocumentationText(page, section, false);
        }
    }

    const ZString typeName = description.GetAttribute(ZString("controlname"), ZString());
    // Types are collected only from windows without an owner window, and each type once, from the
    // first control of it that the walk meets.
    if (!GetWindow()->GetOwnerWindow() && !typeName.IsEmpty() && !types.Has(typeName)) {
        const ZString controls = ZFile::ResolveRelativePath(imagesFolder, ZString("controls"));
        // The folder has to exist before SaveImage writes into it; its name matches the
        // "images/controls/" address in the block.
        ZFile::CreatePath(controls);
        // Each text is converted on its own, so that the block's own tags stand.
        ZString block = ZString("<h2>") + AsHtml(typeName) + ZString("</h2>\n\n") +
                        ZString(TypePictureStart) + AsSource(SaveImage(windowPicture, controls)) +
                        ZString(CentredPictureEnd) + ZString("\n\n<div class=\"controltypeinfo\">") +
                        AsHtml(description.GetAttribute(ZString("control"), ZString())) +
                        ZString("</div>\n\n<ul>");
        // Only sub-items with this name become list entries, in their order in the description;
        // others are passed over.
        const ZString usageLine("controlitem");
        for (int32_t i = 0; i < description.GetSubItemCount(); ++i) {
            ZXmlItem* line = description.GetSubItemAt(i);
            if (ZString::Compare(line->Name(), usageLine) == 0)
                block += ZString("<li>") + AsHtml(line->Text()) + ZString("</li>\n");
        }
        block += ZString("</ul>");
        types.Add(typeName, block);
    }

    // Hidden children are left out with everything below them, and so is the style's caption
    // panel.
    for (ZControl* child : GetChildren())
        if (child->visible && !InCaptionArea(this, child))
            child->WriteDocumentation(page, windowPicture, imagesFolder, types);
}
