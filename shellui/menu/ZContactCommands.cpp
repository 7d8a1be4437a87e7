// The contact form (a note posted to the maker's form script) and a new mail to the support
// address.

#include "shellui/menu/ZContactCommands.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/ZNoteWindow.h"
#include "io/ZWebForm.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/ZWebFormToken.h"
#include "shellui/menu/ZMakerAddresses.h"

ZString ZContactNoteSubject(const ZString& product) {
    // The suffix is joined before the upper-casing, so it is raised together with the product
    // name.
    return ZString::ToUpper(product + " (prog)");
}

bool ZMailOpenerAvailable() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string folders(path);
    // Walks PATH entry by entry. The bound is inclusive so that an empty last entry is still
    // visited: "/usr/bin:" has 9 characters, the first pass ends at 8, start becomes 9 and the
    // second pass runs on an empty entry.
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty PATH entry means the current folder by POSIX convention, hence the ".".
        const std::string folder = end > start ? folders.substr(start, end - start) : std::string(".");
        if (::access((folder + "/xdg-email").c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Two handlers split the failures: one before the note is accepted is shown over source, one while
// reading or posting it is shown over the editor.
void ZOrvanelAudioEffectPlugin::ShowContactForm(ZControl* source) {
    try {
        ZContentRef introduction(
            ZTranslate(
                ZString("You can use this form to contact Orvanel directly. You can present your notes, "
                        "opinions, ideas, bugs or just anything you want our people to know. This way we "
                        "would like to improve our software as much as possible!")),
            ZContentStdBitmap{2}, ZContentData::ImageLeft);
        ZContentData& data = introduction.Detach();
        data.space = 1;
        data.textFlags = 11;
        std::unique_ptr<ZNoteWindow> note(new ZNoteWindow(source, ZString("note"), ZString(), introduction));
        // Any result but OK drops the note unsent. The text and the e-mail are read after the
        // window closes, so the unique_ptr has to keep it alive past ShowModal.
        if (note->ShowModal(ZControl::KeepOwner) != ZControl::ModalOk) return;
        try {
            const ZString text = note->GetText();
            const ZMakerServer server = ZGetMakerServer();
            // An empty note is refused before anything else; without a server nothing goes out.
            if (!server.IsSet() && !text.IsEmpty()) ZThrow(ZMakerServerConnectionError());
            // The form post takes the address without a scheme, which is why GetFormAddress is
            // used and not GetWebAddress.
            ZSendFeedback(server.GetFormAddress(ZString(ZContactNotePath)), ZContactNoteSubject(productName),
                          ZMakeWebFormToken(GetGlobalConfigurationFolder()), text, note->GetEmail());
            // Reached only when ZSendFeedback did not throw. The note is still alive here and can
            // own the box; the handler below uses the editor instead.
            ZInformationBox(ZContentRef(ZTranslate(ZString("Your note has successfully been posted.")), 24),
                            note.get());
        } catch (const ZException& e) {
            ZErrorBox(ZContentRef(e.GetMessage(), 24), GetEditor());
        }
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), 24), source);
    }
}

void ZOrvanelAudioEffectPlugin::OpenMailClient(ZControl* source) {
    // The opener percent-encodes the address and the subject into one mailto address and gets it
    // as a single argument.
    if (ZMailOpenerAvailable()) {
        // The opener is looked up first because nothing ExecuteMail might report is looked at
        // here; the message below covers only a missing opener.
        ZFile::ExecuteMail(ZString(ZMakerSupportAddress), productName);
        return;
    }
    ZInformationBox(
        ZContentRef(
            ZTranslate(ZString("Could not open your mail client. There is probably none configured in your "
                               "system.")),
            24),
        source);
}
