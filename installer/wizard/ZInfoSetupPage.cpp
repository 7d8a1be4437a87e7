/*
 * Steps through the children of one element with a single cursor, position_, which moves forward
 * only in NextInfoItem. OnEnter rewinds it and takes the first step, each OnNext takes another and
 * shows the text found, and OnFinish uses up the rest. Both OnEnter and OnNext return true when no
 * screen is left, which lets the wizard move on. The check boxes never touch the cursor: they set
 * "enabled" on the items, and the walk reads it when it gets there.
 */
#include "installer/wizard/ZInfoSetupPage.h"

#include "controls/ZCheckBox.h"
#include "controls/ZStatic.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZStringList.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/layout/ZLayout.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZSetupDefinition.h"
#include "installer/system/ZUninstallEntry.h"
#include "installer/wizard/ZSetupWindow.h"
#include "installer/wizard/ZStaticHeader.h"
#include "io/ZXmlItem.h"

namespace {

bool NameIs(const ZXmlItem& item, const char* name) {
    return ZString::CompareNoCase(item.GetName(), ZString(name)) == 0;
}

ZContentRef StmlContent(const ZString& markup) {
    ZContentRef content(ZString(), 8);
    content.Detach().SetSTML(markup);
    return content;
}

// A check box's label: the markup beside the box, centred on it.
ZContentRef BoxLabel(const ZString& markup) {
    ZContentRef content = StmlContent(markup);
    content.Detach().alignment = 1; // "left,center"
    return content;
}

} // namespace

ZInfoSetupPage::ZInfoSetupPage(ZSetupWindow* window, const ZString& name, ZXmlItem* element, bool updateBox)
    : ZSetupPage(window, name), element_(element) {
    // For a name other than the three end pages type stays null and the built-in element has no
    // children. The first step then finds nothing and OnEnter returns true, so the page is
    // skipped.
    if (!element_) {
        const char* type = ZString::CompareNoCase(name, ZString("onsuccess")) == 0 ? "success"
                           : ZString::CompareNoCase(name, ZString("onabort")) == 0 ? "abort"
                           : ZString::CompareNoCase(name, ZString("onerror")) == 0 ? "error"
                                                                                   : nullptr;
        builtIn_ = std::make_unique<ZXmlItem>();
        builtIn_->SetName(name);
        if (type) builtIn_->AddSubItem(ZString("info"))->SetAttribute(ZString("type"), type);
        // element_ does not own what it points at: either an item passed in by the caller or the
        // one kept alive by builtIn_.
        element_ = builtIn_.get();
    }
    header_ = new ZStaticHeader(this, ZString("title"), ZString());
    (new ZLayoutTop(this))->AddControl(header_);
    body_ = new ZStaticMultiLine(this, ZString("info"), ZContentRef(ZString(), 8));
    body_->minClientSizeX = 400;
    body_->minClientSizeY = 400;
    body_->plasticAdaptSize = true;
    SetOverlayControl(body_);

    auto addBox = [this](const ZContentRef& label, ZXmlItem* item, bool ticked) {
        auto* box = new ZCheckBox(this, ZString(), label);
        // Set before the handler is attached, so the initial state cannot reach OnExecuteCheck and
        // change the item.
        box->SetCheckState(ticked ? ZCheckBoxOn : ZCheckBoxOff);
        box->onChange.AddHandler(this, &ZInfoSetupPage::OnExecuteCheck);
        auto* layout = new ZLayoutBottom(this);
        layout->AddControl(box);
        box->plasticAdaptSize = true;
        box->layoutRatioY = 0;
        boxes_[box] = item;
    };
    // Goes from last to first because each box gets a bottom layout of its own and the first one
    // added takes the lowest place, which keeps the document order on screen.
    for (int32_t i = element_->GetSubItemCount() - 1; i >= 0; --i) {
        ZXmlItem* child = element_->GetSubItemAt(i);
        // A program without text gets no box and so cannot be switched off by the user.
        if (NameIs(*child, "execute") && !child->GetText().IsEmpty())
            addBox(BoxLabel(child->GetText()), child, true);
    }
    if (updateBox) {
        // This item is a child of the definition and not of element_, so the walk of this page
        // does not run it. "enabled" starts at 0 to match the unticked box, and ticking the box
        // sets it to 1.
        ZXmlItem* update = GetSetupWindow()->GetDefinition().GetOrAddSubItem(ZString("executeupdate"));
        update->SetAttribute(ZString("enabled"), int32_t(0));
        addBox(
            BoxLabel(ZTranslate(ZString("<b>Search for updates</b><p>The sofware supports automatic update "
                                        "management. It is highly recommended to update it now."))),
            update, false);
    }
    if (!boxes_.empty()) new ZLayoutOccupyBorder(this, 0, 0, 0, 64);
}

// Defined here because the header only declares ZXmlItem, while destroying builtIn_ needs the
// complete type.
ZInfoSetupPage::~ZInfoSetupPage() = default;

bool ZInfoSetupPage::OnEnter(int32_t) {
    // Entering again starts from the first child, so enabled programs ahead of the first screen
    // run again too.
    position_ = 0;
    return OnNext();
}

bool ZInfoSetupPage::OnNext() {
    ZXmlItem* item = NextInfoItem();
    // True lets the wizard leave the page; false at the end keeps it open with the new text.
    if (!item) return true;
    ZString title, body;
    GetInfoTexts(*item, title, body);
    header_->SetTitle(title);
    body_->SetContent(StmlContent(body));
    return false;
}

void ZInfoSetupPage::OnFinish() {
    // The call does all the work: remaining programs are run, while remaining screens are passed
    // over without being shown.
    while (NextInfoItem()) {
    }
}

ZXmlItem* ZInfoSetupPage::NextInfoItem() {
    // With children info, execute, info, the first call returns child 0 and leaves the cursor at
    // 1. The second runs child 1 and returns child 2, and the third returns null. Children with
    // other names are stepped over.
    while (position_ < element_->GetSubItemCount()) {
        ZXmlItem* child = element_->GetSubItemAt(position_);
        if (NameIs(*child, "info")) {
            ++position_;
            return child;
        }
        if (NameIs(*child, "execute")) {
            // Read before "enabled" is looked at, so even a switched-off program needs a
            // destination.
            const ZString destination = ExpandPath(child->GetRequiredAttribute(ZString("destination")));
            const bool wait = ZSetupNumber(*child, ZString("wait"), ZString("0")) != 0;
            const bool enabled = ZSetupNumber(*child, ZString("enabled"), ZString("1")) != 0;
            const bool web = destination.FindNoCase(ZString("://")) >= 0;
            // A local file that does not exist is skipped without a message. A web address cannot
            // be checked that way and is always tried when enabled.
            if (enabled && (web || ZFile::Exists(destination))) {
                try {
                    // A web address goes straight to the desktop's opener, as its one argument:
                    // tried as a program first, it would name a file below the current folder.
                    if (web) {
                        ZStringList address;
                        address.Add(destination);
                        ZFile::Execute(ZString("xdg-open"), &address, ZString(), wait);
                    } else {
                        ZFile::Execute(destination, nullptr, ZFile::ExtractDirectory(destination), wait);
                    }
                } catch (const ZException& e) {
                    // A program that fails to start is reported and the walk goes on with the next
                    // child.
                    ZErrorBox(ZContentRef(e.GetMessage(), 0), this);
                }
            }
        }
        ++position_;
    }
    return nullptr;
}

void ZInfoSetupPage::GetInfoTexts(const ZXmlItem& item, ZString& title, ZString& body) const {
    const ZString type = item.GetAttribute(ZString("type"), ZString());
    const ZString& product = GetSetupWindow()->GetProductName();
    // The four known types bring their own texts and ignore what the item contains; with another
    // type, or none, the item's "title" and text are used.
    if (ZSetupWordIs(type, "success")) {
        title = ZString("Installation successfuly finished.");
        body = ZFormat(
                   "<p>Thank you for choosing {0}. Visit <cred>{1}</cred> for more information about Orvanel "
                   "products.")
                   .Arg(product)
                   .Arg(ZString(ZWebSiteAddress))
                   .ToString();
    } else if (ZSetupWordIs(type, "error")) {
        title = ZString("Installation has not been completed.");
        body = ZString(
            "An error occured during installation. It is usually caused by corrupt installation files "
            "or insufficient rights.");
    } else if (ZSetupWordIs(type, "abort")) {
        title = ZString("Installation has been aborted.");
        body =
            ZString("You have aborted the installation. Launch the installation wizard again to install the "
                    "software.");
    } else if (ZSetupWordIs(type, "introduction")) {
        title = ZFormat("Welcome to the {0} setup wizard.").Arg(product).ToString();
        // The text contains only {1}, so the product is passed twice: the first argument belongs
        // to {0}, which does not occur here.
        body =
            ZFormat("<p>This wizard will install {1} on your computer.<p>Click Next to continue, or Exit to "
                    "leave the installation.")
                .Arg(product)
                .Arg(product)
                .ToString();
    } else {
        title = item.GetAttribute(ZString("title"), ZString());
        body = item.GetText();
    }
}

void ZInfoSetupPage::OnExecuteCheck(ZOnNotifyParams* params) {
    auto* box = dynamic_cast<ZCheckBox*>(params->sender);
    // If the sender is not a check box the cast gives null, which is never a key of the map, so
    // this case ends at the same test as an unknown box.
    auto found = boxes_.find(box);
    if (found == boxes_.end()) return;
    // NextInfoItem reads this value on reaching the item, so a tick changed after the walk has
    // passed it has no effect until the page is entered again.
    found->second->SetAttribute(ZString("enabled"), int32_t(box->GetCheckState() == ZCheckBoxOn ? 1 : 0));
}
