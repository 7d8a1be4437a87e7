/*
 * Builds one STML text that explains a control and shows it in the help window. Descriptions are
 * gathered on the way up the parents into a single XML item, which then becomes up to two
 * sections: the meaning of the control and its general usage. The control where the climb ends is
 * kept with the text, because its window becomes the help window's parent and an export requested
 * there documents that same control.
 */
#include "dialogs/windows/help/ZHelpDocument.h"

#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/windows/help/ZGenerateDocumentation.h"
#include "dialogs/windows/help/ZViewerWindow.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "gui/stml/ZSTML.h"
#include "io/ZXmlItem.h"

namespace {

// Put in front of every body, even an empty one, so hasContent and not the text tells whether
// anything was described.
const char* const Header = "<tagset name=\"name\"><b><cred></tagset>"
                           "<tagset name=\"shortcut\"><p><cgreen></tagset>"
                           "<tagset name=\"shortcutnop\"><cgreen></tagset>"
                           "<tagset name=\"control\"><cgreen></tagset>"
                           "<tagset name=\"value\"><cgreen></tagset>"
                           "<tagset name=\"reference\"><cred><i></tagset>"
                           "<tagset name=\"symbol\"><cgreen></tagset>"
                           "<tagset name=\"example\"><i></tagset>"
                           "<tagset name=\"range\"><cgreen></tagset>";

} // namespace

ZHelpDocument ZBuildHelpDocument(ZControl* control) {
    ZHelpDocument document;
    if (!control) return document;
    ZXmlItem description;
    ZControl* current = control;
    if (!current->IsWindow()) {
        // Runs from the inside out. A knob with the flag in a panel without it: the knob is
        // described here, the panel after the loop, and the panel becomes the described control.
        // The parent test keeps current from becoming null.
        while (current->useParentHelp && !current->IsWindow() && current->GetParent()) {
            current->DescribeControl(description);
            current = current->GetParent();
        }
    }
    current->DescribeControl(description);
    document.described = current;

    const ZString info("info");
    const bool hasInfo = description.HasAttribute(info);
    const ZString collected = ZControl::CollectHelpTexts(current);
    ZString body;
    if (hasInfo || !collected.IsEmpty()) {
        document.hasContent = true;
        if (hasInfo) {
            body += ZString("<justify><s/></justify>");
            body += description.GetAttribute(info, ZString());
        }
        body += collected;
        // The hint to point at a control appears only when help texts were collected.
        if (!collected.IsEmpty()) {
            body += ZString("<p/><p><i><cgreen>");
            body += ZTranslate(
                ZString("Move mouse cursor on a control and press F1 to get detailed info about it. If "
                        "the F1 key is captured by another application, try using Ctrl+F1, Shift+F1 "
                        "or another combination."));
            body += ZString("</cgreen></i></p>");
        }
    }
    const ZString usage("control");
    const ZString usageLine("controlitem");
    bool hasLines = false;
    // Looked up beforehand, because the section heading must precede the first line and lines can
    // exist without the usage attribute.
    for (int32_t i = 0; i < description.GetSubItemCount(); ++i)
        if (ZString::Compare(description.GetSubItemAt(i)->Name(), usageLine) == 0) hasLines = true;
    if (description.HasAttribute(usage) || hasLines) {
        // The first heading is added only now, since it serves to tell two sections apart: help
        // text alone gets no heading, usage alone only the second one, and both together get both.
        if (!body.IsEmpty())
            body = ZString("<center invert=1 singleline=1><l2>") + ZTranslate(ZString("Control meaning")) +
                   ZString("</l2></center>") + body;
        if (document.hasContent)
            body += ZString("<p/>");
        else
            document.hasContent = true;
        body += ZString("<center invert=1 singleline=1><l2>");
        body += ZTranslate(ZString("General control usage"));
        body += ZString("</l2></center><tr><td><justify></justify>");
        if (description.HasAttribute(usage)) body += description.GetAttribute(usage, ZString());
        for (int32_t i = 0; i < description.GetSubItemCount(); ++i) {
            ZXmlItem* line = description.GetSubItemAt(i);
            if (ZString::Compare(line->Name(), usageLine) == 0)
                body += ZFormat("<li>{0}</li>").Arg(line->Text()).ToString();
        }
        body += ZString("</td></tr>");
    }
    document.text = ZString(Header) + body;
    return document;
}

void ZShowControlHelp(int32_t flag, ZControl* control) {
    if (!control) return;
    const ZHelpDocument document = ZBuildHelpDocument(control);
    // For a control that is not null, described is set as well. It is a plain pointer used again
    // after the help window call returns, so the control must still exist then.
    ZControl* parent = document.described->GetWindow();
    if (document.hasContent) {
        auto* stml = new ZSTML;
        stml->SetText(document.text);
        if (ZShowHelpWindowWithExport(ZContentRef(stml), parent, ZString()))
            ZExportDocumentation(document.described);
    } else if (flag == 1) {
        ZShowHelpWindow(ZContentRef(ZTranslate(ZString("Sorry, no help is defined for this control.")), 24),
                        parent, ZString());
    }
}
