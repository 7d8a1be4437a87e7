#include "installer/ZPresetMigration.h"

#include <memory>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZStringList.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZSetupDefinition.h"
#include "io/ZXmlItem.h"
#include "presets/ZPresetManagerBase.h"

namespace {

const char* const StandardFolders[] = {"ZTexturedStyles", "Orvanel IR"};

// Deletes a file, a link or a folder with all its content (a link is never followed).
void DeleteEntry(const ZString& path) {
    if (ZFile::DirectoryExists(path) && !ZSetupIsSymbolicLink(path))
        ZFile::DeleteTree(path, false);
    else
        ZFile::Delete(path);
}

bool IsPresetFileName(const ZString& name) {
    if (name.IsEmpty() || (name[0] != 'Z' && name[0] != 'z')) return false;
    return name.FindNoCase("presets.xml", 1) >= 1 || name.FindNoCase("presets.active", 1) >= 1;
}

// True when the tree below path holds a symbolic link (path itself included).
bool HoldsLink(const ZString& path) {
    if (ZSetupIsSymbolicLink(path)) return true;
    if (!ZFile::DirectoryExists(path)) return false;
    ZStringList names;
    ZFile::GetFileList(true, true, path, path, false, names);
    for (const ZString& name : names)
        if (HoldsLink(ZFile::ResolveRelativePath(path, name))) return true;
    return false;
}

// Brings the entries of from that to lacks over (copy, then delete the older one); an entry that
// to has already is newer and stays, so its older copy stays in from. Links are never followed.
void MoveMissing(const ZString& from, const ZString& to) {
    if (ZSetupIsSymbolicLink(from)) return;
    if (!ZFile::Exists(to)) {
        if (HoldsLink(from)) return;
        ZFile::CopyTree(from, to);
        DeleteEntry(from);
        return;
    }
    if (!ZFile::DirectoryExists(from) || !ZFile::DirectoryExists(to) || ZSetupIsSymbolicLink(to)) return;
    ZStringList names;
    ZFile::GetFileList(true, true, from, from, false, names);
    for (const ZString& name : names)
        MoveMissing(ZFile::ResolveRelativePath(from, name), ZFile::ResolveRelativePath(to, name));
    try {
        ZFile::RemoveDirectory(from); // only when nothing stayed behind
    } catch (const ZException&) {
    }
}

} // namespace

void ZMergeInstalledPresetsFile(ZLargeResourceLibrary& library, const ZXmlItem& item, const ZString& path) {
    try {
        ZXmlItem installed;
        installed.LoadFromFile(path);
        ZXmlItem package;
        {
            std::unique_ptr<ZStream> stream(library.OpenFile(item, false));
            package.LoadFromStream(*stream);
        }
        if (ZMergePresetItems(installed, package, 0, true) <= 0) return;
        // The previous file is kept as a copy, so a failed save below leaves both.
        const ZString backup = path + "backup";
        try {
            if (ZFile::Exists(backup)) DeleteEntry(backup);
            ZFile::Copy(path, backup);
        } catch (const ZException&) {
        } catch (...) {
            ZReportSystemException(ZString("Rename current preset as backup"));
        }
        installed.SaveToFile(path, false, "utf-8");
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("Merge presets"));
    }
}

void ZMigrateUserDataFolder(const ZString& destination) {
    const ZString old = ZFile::ExtractDirectory(destination);
    ZStringList names;
    ZFile::GetFileList(false, true, old, old, false, names);
    for (const ZString& name : names) {
        ZString target;
        if (IsPresetFileName(name))
            target = name;
        else if (ZString::CompareNoCase(name, "StepSequencepresets.xml") == 0)
            target = ZString("Z") + name;
        else
            continue;
        try {
            const ZString to = ZFile::ResolveRelativePath(destination, target);
            // A file the user data folder has already is newer than the older copy: it stays.
            if (!ZFile::Exists(to)) ZFile::Move(ZFile::ResolveRelativePath(old, name), to);
        } catch (const ZException&) {
        } catch (...) {
            ZReportSystemException(ZString("Move preset files"));
        }
    }
    for (const char* folder : StandardFolders) {
        try {
            const ZString from = ZFile::ResolveRelativePath(old, ZString(folder));
            const ZString to = ZFile::ResolveRelativePath(destination, ZString(folder));
            if (ZFile::Exists(from)) MoveMissing(from, to);
        } catch (const ZException&) {
        } catch (...) {
            ZReportSystemException(ZString("Move standard folder"));
        }
    }
}
