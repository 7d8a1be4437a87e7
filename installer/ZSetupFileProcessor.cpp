/*
 * Carries out a setup definition on disk: installs, updates or deletes the files and folders it
 * lists, or removes them on uninstall. Process resets the counters, picks the record of changes
 * and runs Walk, which first counts the work and creates destinations, then hands each enabled
 * entry and copy to ProcessEntry. That recurses through the folders and leaves file contents to
 * WriteFile, which unpacks them from the library. Walk sets entryFolder_ before each ProcessEntry
 * call, as Remove, RefuseLinkedSteps and InsideEntry measure paths against it. changes_ is set
 * only while installing, so that a failure can be undone.
 */
#include "installer/ZSetupFileProcessor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "controls/ZControlContent.h"
#include "controls/ZProgressBar.h"
#include "core/ZArray.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZPresetMigration.h"
#include "installer/ZSetupDefinition.h"
#include "installer/ZSetupRollback.h"
#include "io/ZStdFileStream.h"

namespace {

constexpr int32_t TextFont = 24;

bool IsNamed(const ZXmlItem& item, const char* name) {
    return ZString::CompareNoCase(item.Name(), ZString(name)) == 0;
}

std::string SystemText(const ZString& path) {
    ZBuffer bytes = path.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// Removes an empty folder or deletes a file (a link itself, never what it points to); a failure
// only counts.
void TryRemove(const ZString& path, bool folder, int32_t& failures) {
    try {
        if (folder)
            ZFile::RemoveDirectory(path);
        else
            ZFile::Delete(path);
    } catch (const ZException&) {
        ++failures;
    }
}

// The extension pairs of a copy: the first source equal to the name's extension gives the new
// one; a name without "." in its last step gets "." and the target appended.
ZString ApplyExtensions(const ZString& name, const ZSetupFileProcessor::EntryOptions& options) {
    if (options.extensionSources.empty()) return name;
    const int32_t slash = name.ReverseFind('/');
    const int32_t dot = name.ReverseFind('.');
    // The dot must come after the last slash: "a.b/readme" has no extension and matches only an
    // empty source, while "kick.wav" with the pair wav and aif becomes "kick.aif". With neither
    // character both positions are -1, which also means no extension.
    const bool hasDot = dot > slash;
    const ZString extension = hasDot ? name.Mid(dot + 1) : ZString();
    for (size_t i = 0; i < options.extensionSources.size(); ++i) {
        if (ZString::CompareNoCase(options.extensionSources[i], extension) != 0) continue;
        return (hasDot ? name.Mid(0, dot) : name) + "." + options.extensionTargets[i];
    }
    return name;
}

} // namespace

// WriteFile uses the buffer as a block of ChunkSize bytes from its current position, so it is
// filled to that size once and rewound; the position has to stay at the start.
ZSetupFileProcessor::ZSetupFileProcessor() {
    copyBuffer_.Reserve(ChunkSize);
    copyBuffer_.WriteZeros(ChunkSize);
    copyBuffer_.Seek(0, ZStream::FromStart);
}

ZSetupFileProcessor::~ZSetupFileProcessor() = default;

// The numbers shown are the files finished so far and the total of Walk's checking pass, so the
// first file of twelve reads "0 of 12". Without a label the display hook is not called either.
void ZSetupFileProcessor::ShowItem(const char* pattern, const ZString& path) {
    if (!fileLabel_) return;
    ZString text = ZFormat(pattern).Arg(path).Arg(int64_t(filesDone_)).Arg(int64_t(totalFiles_)).ToString();
    fileLabel_->SetContent(ZContentRef(text, TextFont));
    if (displayHook_) displayHook_();
}

// The unit is the caller's choice: ProcessEntry passes file counts during an uninstall, where no
// bytes are added up, and WriteFile passes bytes.
void ZSetupFileProcessor::SetTotalBar(double maximum, double value) {
    if (totalBar_) totalBar_->SetRangeAndValue(0, maximum, value);
    if (totalBar_ && displayHook_) displayHook_();
}

// A failed removal does not stop the run, it only raises failures_. The entry's own folder takes
// the plain route, because the walk in ZSetupRemoveBelow needs at least one step below its base.
void ZSetupFileProcessor::Remove(const ZString& path, bool folder) {
    // Below the entry's folder every step is opened without following links: a link in the
    // middle of a name never leads the removal elsewhere.
    if (entryFolder_.IsEmpty() || ZString::Compare(path, entryFolder_) == 0) {
        TryRemove(path, folder, failures_);
        return;
    }
    if (changes_) {
        // While installing, the removal goes through the change record so that it can be undone.
        // The link check stands first: a linked step counts as a failure and RemoveKeeping is not
        // called.
        if (ZSetupPathHasLinkedStep(entryFolder_, path) || !changes_->RemoveKeeping(path)) ++failures_;
        return;
    }
    if (!ZSetupRemoveBelow(entryFolder_, path, folder)) ++failures_;
}

// Has to run before CreatePath, which could otherwise make folders behind a link. The exception
// ends the installation through the catch in Process.
void ZSetupFileProcessor::RefuseLinkedSteps(const ZString& path) const {
    if (entryFolder_.IsEmpty() || !ZSetupPathHasLinkedStep(entryFolder_, path)) return;
    ZThrow(ZFormat(ZTranslate("The path {0} leads through a symbolic link.")).Arg(path).ToString(),
           ZException::InvalidData);
}

bool ZSetupFileProcessor::IsInsideFolder(const ZString& folder, const ZString& path) {
    const int32_t n = folder.GetLength();
    if (n == 0) return true;
    // A common prefix is not enough: for folder "/opt/app" the path "/opt/application/x" has "l"
    // at position 8 and is outside, "/opt/app/x" has "/" there and is inside. The folder itself is
    // not inside itself, and an empty folder sets no limit.
    if (path.GetLength() <= n || ZString::Compare(path, 0, folder, 0, n) != 0) return false;
    return path[n] == '/' || folder[n - 1] == '/';
}

bool ZSetupFileProcessor::InsideEntry(const ZString& path) const {
    return IsInsideFolder(entryFolder_, path);
}

void ZSetupFileProcessor::Process(ZXmlItem& root, ZLargeResourceLibrary* library,
                                  ZControlContent* statusLabel, ZControlContent* fileLabel,
                                  ZProgressBar* fileBar, ZProgressBar* totalBar, bool uninstall) {
    library_ = library;
    statusLabel_ = statusLabel;
    fileLabel_ = fileLabel;
    fileBar_ = fileBar;
    totalBar_ = totalBar;
    totalBytes_ = bytesDone_ = currentFileSize_ = currentFileDone_ = 0;
    totalFiles_ = filesDone_ = failures_ = 0;
    if (uninstall) {
        // Without a change record, Remove and CreatePath work on the disk directly: an uninstall
        // is not undone.
        changes_ = nullptr;
        Walk(root, uninstall);
        RemoveCreatedFolders(root);
        return;
    }
    // Used when the caller gave no rollback_. With one, this record stays empty, its Undo and
    // Commit below have nothing to act on, and undoing or committing the changes is left to the
    // caller.
    ZSetupRollback own;
    changes_ = rollback_ ? rollback_ : &own;
    try {
        Walk(root, uninstall);
    } catch (...) {
        // Cleared on both ways out, since changes_ may point to the local record, which ends with
        // this call.
        changes_ = nullptr;
        own.Undo();
        throw;
    }
    changes_ = nullptr;
    own.Commit();
}

void ZSetupFileProcessor::CreatePath(const ZString& path) {
    if (changes_)
        changes_->CreatePath(path);
    else
        ZFile::CreatePath(path);
}

void ZSetupFileProcessor::RemoveCreatedFolders(ZXmlItem& root) {
    // Made outermost first: removed innermost first, each only when empty.
    ZArray<ZXmlItem*> folders;
    ZXmlItemIterator listed(&root, "createdpath");
    while (ZXmlItem* folder = listed.Next())
        folders.Add(folder);
    for (int32_t i = folders.GetCount() - 1; i >= 0; --i) {
        const ZString path = folders[i]->GetAttribute("path", ZString());
        // Relative and empty paths are skipped. The result of rmdir below is ignored, so a folder
        // that still holds something stays and does not count as a failure.
        if (path.IsEmpty() || path[0] != '/' || ZSetupIsSymbolicLink(path)) continue;
        const std::string name = SystemText(path);
        ::rmdir(name.c_str());
    }
}

void ZSetupFileProcessor::Walk(ZXmlItem& root, bool uninstall) {

    // Checking pass: count, and create the destination folders.
    if (statusLabel_) statusLabel_->SetContent(ZContentRef(ZString("Checking installation..."), TextFont));
    ZXmlItemIterator entries(&root, "files");
    while (ZXmlItem* entry = entries.Next()) {
        ZArray<ZXmlItem*> files;
        entry->CollectSubItems("file", files);
        // Counted once per entry, even a disabled one, because its copies install the same files
        // and are enabled on their own. An entry of 10 files with two enabled copies adds 30 to
        // totalFiles_.
        int32_t count = 0;
        int64_t bytes = 0;
        for (ZXmlItem* file : files) {
            if (uninstall) {
                ++count;
                continue;
            }
            const ZString op = file->GetRequiredAttribute("op");
            // ProcessEntry does nothing for such a file while installing, so counting it would
            // keep the progress from reaching its total.
            if (ZSetupWordIs(op, "leave")) continue;
            ++count;
            if (ZSetupWordIs(op, "create") || ZSetupWordIs(op, "update"))
                bytes += ZString::ToInt64(file->GetRequiredAttribute("filesize"));
        }
        if (ZSetupFlag(*entry, "enabled", "0")) {
            if (!uninstall) {
                const ZString path = entry->GetRequiredAttribute("currentpath");
                if (ZSetupFlag(*entry, "createpath", "1")) CreatePath(path);
            }
            totalFiles_ += count;
            totalBytes_ += bytes;
        }
        ZXmlItemIterator copies(entry, "copy");
        while (ZXmlItem* copy = copies.Next()) {
            if (!ZSetupFlag(*copy, "enabled", "0")) continue;
            if (!uninstall) {
                const ZString path = copy->GetRequiredAttribute("currentpath");
                // The folder is made for an enabled copy even when its "windows" flag is off; that
                // flag decides only whether files are counted here and written in the second pass.
                if (ZSetupFlag(*copy, "createpath", "1")) CreatePath(path);
            }
            if (ZSetupFlag(*copy, "windows", "1")) {
                totalFiles_ += count;
                totalBytes_ += bytes;
            }
        }
    }

    // Copying pass.
    if (statusLabel_) statusLabel_->SetContent(ZContentRef(ZString("Copying files..."), TextFont));
    if (displayHook_) displayHook_();
    ZXmlItemIterator walk(&root, "files");
    while (ZXmlItem* entry = walk.Next()) {
        // An entry with "uninstall" off keeps its files and those of its copies.
        if (uninstall && !ZSetupFlag(*entry, "uninstall", "1")) continue;
        // An entry that was not to create its folder does not remove it either. The removal comes
        // after ProcessEntry, when the listed content is gone.
        const bool removeFolders = uninstall && ZSetupFlag(*entry, "createpath", "1");
        if (ZSetupFlag(*entry, "enabled", "0")) {
            const ZString path = entry->GetRequiredAttribute("currentpath");
            EntryOptions options;
            options.uninstall = uninstall;
            // A dot anywhere in the destination path switches the flattening off.
            options.ignoreSubdirs = ZSetupFlag(*entry, "ignoresubdirs", "0") && path.Find(char16_t('.')) < 0;
            entryFolder_ = path;
            ProcessEntry(path, *entry, 1, options);
            if (removeFolders) Remove(path, true);
        }
        ZXmlItemIterator copies(entry, "copy");
        while (ZXmlItem* copy = copies.Next()) {
            if (!ZSetupFlag(*copy, "enabled", "0") || !ZSetupFlag(*copy, "windows", "1")) continue;
            const ZString path = copy->GetRequiredAttribute("currentpath");
            EntryOptions options;
            options.uninstall = uninstall;
            options.ignoreSubdirs = ZSetupFlag(*copy, "ignoresubdirs", "0") && path.Find(char16_t('.')) < 0;
            ZXmlItemIterator extensions(copy, "extension");
            while (ZXmlItem* extension = extensions.Next()) {
                options.extensionSources.push_back(extension->GetRequiredAttribute("src"));
                options.extensionTargets.push_back(extension->GetRequiredAttribute("dst"));
            }
            entryFolder_ = path;
            // The copy supplies the destination and the options, but the files and folders come
            // from the entry itself.
            ProcessEntry(path, *entry, 1, options);
            if (removeFolders) Remove(path, true);
        }
    }
    entryFolder_ = ZString();
}

void ZSetupFileProcessor::ProcessEntry(const ZString& destination, ZXmlItem& item, int64_t rewritable,
                                       EntryOptions& options) {
    // Once 0, the value holds for the whole subtree: a folder with "rewritable" 1 inside one with
    // 0 stays protected. It is read from the entry or folder being walked, not from the single
    // file.
    if (rewritable != 0) rewritable = ZSetupNumber(item, "rewritable", "1");
    bool userData = false;
    try {
        userData = ZString::CompareNoCase(destination, ZFile::GetSystemFolder(1)) == 0;
    } catch (const ZException&) {
    }
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        ZXmlItem& child = *item.GetSubItemAt(i);
        const bool isDir = IsNamed(child, "dir");
        if (!isDir && !IsNamed(child, "file")) continue;

        ZString name = ZSetupItemName(child, item);
        // Extensions are replaced before the check, so a target text from the definition is
        // checked as part of the name too.
        if (!isDir) name = ApplyExtensions(name, options);
        ZCheckSetupName(name);
        const ZString path = ZFile::ResolveRelativePath(destination, name);
        if (!InsideEntry(path))
            ZThrow(ZFormat(ZTranslate("Invalid file name in the installation definition: {0}."))
                       .Arg(name)
                       .ToString(),
                   ZException::InvalidData);

        // Done before the child is handled, so that a preset file brought over from the older
        // place already exists when the test below decides between merging and writing.
        if (userData) ZMigrateUserDataFolder(destination);

        const ZString op = child.GetRequiredAttribute("op");
        currentFileSize_ = currentFileDone_ = 0;

        if (isDir) {
            if (options.ignoreSubdirs) {
                if (name.Find(char16_t('.')) < 0) {
                    // The folder's level is dropped: "kick.wav" in the folder "Drums" lands
                    // directly in destination. A folder with a dot in its name, such as
                    // "Kit.bundle", falls through and is kept, along with the structure below it.
                    ProcessEntry(destination, child, rewritable, options);
                    continue;
                }
            }
            // options is shared by the whole recursion, so the flag is put back on both ways out;
            // otherwise the folders after this one would no longer be flattened.
            const uint8_t ignore = options.ignoreSubdirs;
            options.ignoreSubdirs = 0;
            if (!options.uninstall && ZSetupWordIs(op, "create")) {
                ShowItem("creating directory {0} ({1} of {2})", path);
                RefuseLinkedSteps(path);
                CreatePath(path);
            }
            const bool removing = options.uninstall || ZSetupWordIs(op, "delete");
            if (removing && ZSetupIsSymbolicLink(path)) {
                // A linked folder is not ours to walk: only the link itself goes.
                Remove(path, false);
                options.ignoreSubdirs = ignore;
                continue;
            }
            ProcessEntry(path, child, rewritable, options);
            options.ignoreSubdirs = ignore;
            if (removing) {
                if (options.uninstall)
                    SetTotalBar(totalFiles_, filesDone_);
                else
                    ShowItem("deleting directory {0} ({1} of {2})", path);
                // Comes after the recursion because only an empty folder can be removed. The test
                // keeps a folder that is already gone from counting as a failure.
                if (ZFile::DirectoryExists(path)) Remove(path, true);
            }
            continue;
        }

        if (options.uninstall || ZSetupWordIs(op, "delete")) {
            if (options.uninstall)
                SetTotalBar(totalFiles_, filesDone_);
            else
                ShowItem("deleting file {0} ({1} of {2})", path);
            ++filesDone_;
            // A protected file counts as done but stays on disk, during an uninstall as well.
            if (rewritable == 0) continue;
            if (ZFile::Exists(path) || ZSetupIsSymbolicLink(path)) Remove(path, false);
            continue;
        }

        if (ZSetupWordIs(op, "create") || ZSetupWordIs(op, "update")) {
            ShowItem("creating file {0} ({1} of {2})", path);
            RefuseLinkedSteps(path);
            CreatePath(ZFile::ExtractDirectory(path));
            if (rewritable == 0 && ZFile::Exists(path)) {
                if (path.FindNoCase("presets.") >= 0 && library_) {
                    // Saved first because the merge may overwrite the file and reports no failure
                    // to this method, so there is no later point at which the old content could be
                    // kept.
                    if (changes_) changes_->KeepBeforeReplacing(path);
                    ZMergeInstalledPresetsFile(*library_, child, path);
                }
                continue;
            }
            WriteFile(path, child);
        }
    }
}

void ZSetupFileProcessor::WriteFile(const ZString& path, ZXmlItem& child) {
    if (!library_) ZThrow(ZTranslate("Resource library file is corrupt."));
    // Opened to create, the stream writes the new content to a temporary file beside the old one
    // and renames it over the old one only once complete (Close): a program that has the old
    // file open or mapped keeps it, and a full disk leaves it whole.
    const bool existed = ZFile::Exists(path) || ZSetupIsSymbolicLink(path);
    if (existed && changes_) changes_->KeepBeforeReplacing(path);
    ZStdFileStream out;
    for (;;) {
        try {
            out.Open(path, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
            break;
        } catch (const ZException&) {
            ZString question =
                ZFormat(ZTranslate("Could not rewrite file {0}. Do you want to try again? If you "
                                   "select \"No\", the installation will abort."))
                    .Arg(path)
                    .ToString();
            // Answering no rethrows the original exception, which leaves the loop and makes
            // Process undo its own record; yes tries to open the file again.
            if (!ZQuestionBox(ZContentRef(question, TextFont), fileLabel_, true, ZString())) throw;
        }
    }
    std::unique_ptr<ZLargeResourceLibraryStream> source(library_->OpenFile(child, false));
    currentFileSize_ = source->GetSize();
    currentFileDone_ = 0;
    void* buffer = copyBuffer_.GetCurrentData();
    for (;;) {
        // Set before each read, so the last round, where Read returns 0, shows the file as
        // complete.
        if (fileBar_) fileBar_->SetRangeAndValue(0, double(currentFileSize_), double(currentFileDone_));
        SetTotalBar(double(totalBytes_), double(bytesDone_));
        // Throws for content that is cut short or does not match its digest. Close is then not
        // reached, so the old file is not replaced.
        const int32_t got = source->Read(buffer, ChunkSize);
        if (got <= 0) break;
        out.Write(buffer, got);
        bytesDone_ += got;
        currentFileDone_ += got;
    }
    out.Close();
    if (!existed && changes_) changes_->Created(path);
    ::chmod(SystemText(path).c_str(), ZSetupFlag(child, "executable", "0") ? 0755 : 0644);
    ++filesDone_;
}
