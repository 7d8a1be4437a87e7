/*
 * Walks the shortcut tree of a setup definition twice in a product's life: once to write desktop
 * entries and their folders, once to take them away again. Both walks recurse through the folders
 * and build link paths with LinkPath, so the same item, folder and admin-rights answer lead to the
 * same files. Creation makes a folder before its contents, removal empties it first. Failures of a
 * single link are swallowed in both walks, while a bad name stops creation but is only skipped on
 * removal.
 */
#include "installer/system/ZSetupLinks.h"

#include <cerrno>
#include <string>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZStringList.h"
#include "core/ZSystem.h"
#include "core/ZTranslate.h"
#include "installer/ZSetupDefinition.h"
#include "installer/system/ZSetupPathMacros.h"
#include "io/ZXmlItem.h"
#include "platform/win32/DesktopEntry.h"

namespace {

std::string Utf8(const ZString& text) {
    ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// Text with "://" anywhere counts, whatever the scheme. Such a target is spared the tests for an
// absolute path and for an existing file.
bool IsWebAddress(const ZString& target) {
    return target.FindNoCase("://") >= 0;
}

bool IsNamed(const ZXmlItem& item, const char* name) {
    return ZString::CompareNoCase(item.Name(), ZString(name)) == 0;
}

ZString DesktopFolder(const ZSetupLinkHost& host) {
    return ZFile::GetSystemFolder(host.HasAdminRights() ? 11 : 12);
}

// The link path of a shortcut, its name checked.
ZString LinkPath(const ZSetupLinkHost& host, const ZString& folder, const ZXmlItem& shortcut) {
    ZString name = shortcut.GetRequiredAttribute("name");
    ZCheckSetupLinkName(name);
    // A number other than 0 puts the link on the desktop, and folder is then ignored. The shared
    // or the user's desktop follows from the admin-rights flag, so removal needs the same flag as
    // creation to find the link.
    bool desktop = ZString::ToInt64(shortcut.GetAttribute("desktop", "0")) != 0;
    return ZFile::ResolveRelativePath(desktop ? DesktopFolder(host) : folder, name);
}

} // namespace

void ZCheckSetupLinkName(const ZString& name) {
    // The file engine's check, then one step only and no line breaks.
    ZCheckSetupName(name);
    bool valid = name.Find(char16_t('/')) < 0;
    for (int32_t i = 0; valid && i < name.GetLength(); i++)
        if (name[i] < 32 || name[i] == 127) valid = false;
    if (!valid)
        ZThrow(ZFormat(ZTranslate("Invalid file name in the installation definition: {0}."))
                   .Arg(name)
                   .ToString(),
               ZException::InvalidData);
}

void ZGetPathIDList(const ZString& path) {
    if (path.IsEmpty() || path[0] != '/')
        ZThrow(ZFormat(ZTranslate("Could not resolve path {0}.")).Arg(path).ToString());
}

void ZCreateFileLink(const ZString& target, const ZString& linkPath, const ZString& arguments,
                     const ZString& description) {
    // The extension is appended to the whole name, never swapped for a part of it: "Tool 1.2"
    // becomes "Tool 1.2.desktop". ZDeleteFileLink relies on the same rule.
    ZString file = linkPath + ".desktop";
    ZDesktopLink link;
    link.Name = Utf8(ZFile::GetFileName(linkPath));
    link.Comment = Utf8(description.IsEmpty() ? target : description);
    link.Target = Utf8(target);
    if (!IsWebAddress(target)) {
        ZGetPathIDList(target);
        ZStringList words;
        // The arguments are split at spaces and empty words are dropped, so two spaces in a row
        // add no empty argument. A web address takes no arguments at all.
        arguments.Split(' ', words);
        for (int32_t i = 0; i < words.GetCount(); i++)
            if (!words[i].IsEmpty()) link.Arguments.push_back(Utf8(words[i]));
    }
    int error = ZWriteDesktopLink(Utf8(file), link);
    if (error != 0) {
        // The writer returns its error code, so it is put into errno before the system's text for
        // it is fetched.
        errno = error;
        ZThrow(ZFormat(ZTranslate("Could not create file link at \"{0}\" to \"{1}\"."))
                   .Arg(file)
                   .Arg(target)
                   .ToString() +
               " " + ZSystem::GetLastErrorText());
    }
}

void ZDeleteFileLink(const ZString& linkPath) {
    ZFile::Delete(linkPath + ".desktop");
}

void ZCreateSetupLinks(const ZSetupLinkHost& host, const ZString& folder, const ZXmlItem& item) {
    for (ZXmlItem* shortcut : item.GetSubItems()) {
        if (!IsNamed(*shortcut, "shortcut")) continue;
        ZString target;
        ZString arguments;
        if (shortcut->HasAttribute("preset")) {
            ZString preset = shortcut->GetAttribute("preset", "");
            if (ZString::CompareNoCase(preset, "uninstall") != 0 &&
                ZString::CompareNoCase(preset, "update") != 0)
                continue; // an unknown word names no target: nothing to link
            // Both presets start the installed setup program in the main folder; the preset word
            // itself is its only argument and tells it what to do.
            target =
                ZFile::ResolveRelativePath(host.GetMainFolder(), ZString("setup") + ZExecutableExtension);
            arguments = preset;
        } else {
            target = host.ExpandPath(shortcut->GetRequiredAttribute("destination"));
            arguments = shortcut->GetAttribute("arguments", "");
        }
        // A shortcut whose target is absent is passed over before its name is looked at, so a bad
        // name matters only for a link that would be written.
        if (target.IsEmpty() || (!IsWebAddress(target) && !ZFile::Exists(target))) continue;
        ZString description = shortcut->GetText();
        ZString name = shortcut->GetRequiredAttribute("name");
        // Checked outside the try on purpose of the two outcomes: a bad name leaves this function
        // as an exception, whereas a failure inside the try costs only this one link.
        ZCheckSetupLinkName(name);
        try {
            ZCreateFileLink(target, LinkPath(host, folder, *shortcut), arguments, description);
        } catch (const ZException&) {
            // A link that cannot be written is left out; the installation goes on.
        } catch (...) {
            ZReportSystemException("Links");
        }
    }
    for (ZXmlItem* child : item.GetSubItems()) {
        if (!IsNamed(*child, "shortcutdirectory")) continue;
        ZString name = child->GetRequiredAttribute("name");
        ZCheckSetupLinkName(name);
        ZString sub = ZFile::ResolveRelativePath(folder, name);
        // The folder must exist before the recursive call writes links into it. A failure here is
        // not caught and ends the walk.
        ZFile::CreatePath(sub);
        ZCreateSetupLinks(host, sub, *child);
    }
}

void ZRemoveSetupLinks(const ZSetupLinkHost& host, const ZString& folder, const ZXmlItem& item) {
    for (ZXmlItem* shortcut : item.GetSubItems()) {
        if (!IsNamed(*shortcut, "shortcut")) continue;
        try {
            // Each link has its own try, so one that is missing does not keep the following ones
            // from being deleted.
            ZDeleteFileLink(LinkPath(host, folder, *shortcut));
        } catch (const ZException&) {
            // Already gone, or a name that names no link of ours.
        }
    }
    for (ZXmlItem* child : item.GetSubItems()) {
        if (!IsNamed(*child, "shortcutdirectory")) continue;
        ZString sub;
        try {
            ZString name = child->GetRequiredAttribute("name");
            ZCheckSetupLinkName(name);
            sub = ZFile::ResolveRelativePath(folder, name);
        } catch (const ZException&) {
            continue; // no folder of ours can have that name
        }
        // The contents go first, because a folder that still holds something is not removed: for a
        // menu folder A with B inside, B is removed before A.
        ZRemoveSetupLinks(host, sub, *child);
        try {
            ZFile::RemoveDirectory(sub);
        } catch (const ZException&) {
            // Still holds other files, or is gone.
        }
    }
}
