/*
 * Runs one installer session from start to exit code: it picks a job from the first argument, the
 * program's own payload and the files beside it, then carries it out. Run keeps the payload object
 * in sfx_ and the stream in use in source_; the package update reads both, so it works only while
 * Run is active. Some jobs show their own error message and still let the run end with 0, while a
 * ZException that reaches Run's outer handler ends it with -1.
 */
#include "apps/installer/ZSetupApplication.h"

#include <sys/stat.h>

#include <memory>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZThread.h"
#include "core/ZTranslate.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/ZProgressWindow.h"
#include "installer/ZSfx.h"
#include "installer/run/ZUninstallWindow.h"
#include "installer/system/ZUninstallEntry.h"
#include "installer/update/ZUpdateRoads.h"
#include "installer/wizard/ZSetupWindow.h"
#include "io/ZClipboard.h"
#include "io/ZMD5Stream.h"
#include "io/ZMemoryStream.h"

namespace {

// Looks at the first argument only and ignores case; an empty list matches no word.
bool IsWord(const ZStringList& arguments, const char* word) {
    return arguments.GetCount() > 0 && ZString::CompareNoCase(arguments[0], ZString(word)) == 0;
}

// Finish has to come before the digest is written out, so callers pass in all data first. Writing
// and checking a checksum file both use this text form.
ZString DigestHex(ZMD5Stream& md5) {
    md5.Finish();
    ZMemoryStream digest;
    md5.WriteDigest(digest);
    return digest.ReadAllAsHex(true);
}

// Compares device and inode, so two spellings of a path, or links to one file, count as the same.
// A path that cannot be examined gives false, as when the target does not exist yet.
bool SameFile(const ZString& a, const ZString& b) {
    struct stat first {};
    struct stat second {};
    const ZBuffer na = a.ToUTF8(true);
    const ZBuffer nb = b.ToUTF8(true);
    if (::stat(reinterpret_cast<const char*>(na.GetData()), &first) != 0) return false;
    if (::stat(reinterpret_cast<const char*>(nb.GetData()), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Mode 0755 lets the owner write the file and everybody read and run it.
void MakeExecutable(const ZString& path) {
    const ZBuffer name = path.ToUTF8(true);
    ::chmod(reinterpret_cast<const char*>(name.GetData()), 0755);
}

} // namespace

ZSetupApplication::ZSetupApplication() = default;

ZSetupApplication::~ZSetupApplication() = default;

int32_t ZSetupApplication::Run() {
    EnsureWindows(nullptr, nullptr);
    ZStringList& arguments = GetArguments();
    // Handled before the current directory changes below, so a relative file name given with "md5"
    // still refers to the caller's directory.
    if (IsWord(arguments, "md5")) {
        GenerateMD5();
        return 0;
    }
    try {
        const ZString programPath = ZSfx::GetProgramPath();
        const ZString folder = ZFile::ExtractDirectory(programPath);
        // "setup.dat" and "setup.dat.md5" are opened by bare name later, so the program's folder
        // must be the current directory, wherever the program was started from.
        ZFile::SetCurrentDirectory(folder);
        ZSfx sfx(programPath);
        sfx_ = &sfx;
        // Clears both pointers on each way out of the block, by return or by exception. It is
        // declared after sfx and therefore destroyed first, so neither member is left pointing at
        // a dead sfx.
        struct Forget {
            ZSetupApplication* app;
            ~Forget() {
                app->sfx_ = nullptr;
                app->source_ = nullptr;
            }
        } forget{this};

        // A payload takes precedence: when the program carries one, "setup.state" is not even
        // looked for.
        if (!sfx.IsOpen() && ZFile::Exists(ZFile::ResolveRelativePath(folder, ZString("setup.state")))) {
            int32_t result = 0;
            if (IsWord(arguments, "update")) {
                // The update installer's failures (no server, an index that is not verified, no
                // updates supported) say what went wrong in their own words.
                try {
                    ZRunUpdateInstaller();
                } catch (const ZException& e) {
                    ZErrorBox(ZContentRef(e.GetMessage(), 0));
                    result = -1;
                }
            } else if (arguments.GetCount() > 0 &&
                       (IsWord(arguments, "updatesetup") ||
                        ZString::CompareNoCase(ZFile::GetBaseName(ZFile::GetFileName(programPath)),
                                               ZString("updatesetup")) == 0)) {
                // Reached by the word or by the program's own name. A copy called "updatesetup"
                // comes here with any first argument except "update", which is tested earlier.
                ReplaceSetupExecutable();
            } else {
                ZUninstallWindow window(nullptr);
                window.ShowModal(nullptr);
            }
            DestroyWindows();
            return result;
        }

        if (sfx.IsOpen()) {
            source_ = &sfx;
        } else {
            if (!CheckSetupData()) return -1;
            setupData_.Open(ZString("setup.dat"), ZStdFileStream::OpenRead);
            source_ = &setupData_;
        }

        bool opened = false;
        // The inner handler keeps a stream that is no library away from the outer one, which would
        // report a corrupt installer.
        try {
            library_.Open(source_);
            opened = true;
        } catch (const ZException&) {
            // Not an installation library: a downloader definition.
        }
        if (opened) {
            // This one item separates a package for an existing installation from a complete
            // setup.
            if (library_.FindSubItem(ZString("updateinformation"))) {
                try {
                    RunPackageUpdate();
                } catch (const ZException& e) {
                    ZErrorBox(ZContentRef(e.GetMessage(), 0));
                }
            } else {
                RunSetup();
            }
        } else {
            // The attempt to open the library may have moved the position, so the downloader gets
            // the stream from its start.
            source_->Seek(0, 0);
            ZWebDownloader::Run(*source_);
        }
    } catch (const ZException&) {
        // A refused installer is a failed run: whoever started it learns so from the exit code.
        ZErrorBox(ZContentRef(ZTranslate(ZString("The installer is corrupt, please download it again.")), 0));
        DestroyWindows();
        return -1;
    }
    DestroyWindows();
    return 0;
}

// Hashes the file named by the second argument and stores the hex text in a file with ".md5"
// appended. For example, "md5 data.bin" writes "data.bin.md5", while "md5" alone writes
// "setup.dat.md5", whose first line CheckSetupData reads back. The hash also goes to the console,
// the clipboard and a text box.
void ZSetupApplication::GenerateMD5() {
    try {
        ZConsoleStream& console = GetConsole();
        console.WriteLine(ZString("Generate MD5"));
        ZStringList& arguments = GetArguments();
        const ZString name = arguments.GetCount() >= 2 ? arguments[1] : ZString("setup.dat");
        console.WriteLine(name);
        ZStdFileStream in(name, ZStdFileStream::OpenRead);
        console.WriteLine(ZString("Processing..."));
        ZString hex;
        {
            ZProgressWindow progress(ZContentRef(ZTranslate(ZString("Generating MD5...")), 24), nullptr, 0, 1,
                                     0, 0);
            ZMD5Stream md5(0);
            ZCopyStream(in, md5);
            hex = DigestHex(md5);
        }
        console.WriteLine(ZString("Resulting hash: ") + hex);
        {
            ZStdFileStream out(name + ZString(".md5"),
                               ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
            out.WriteLine(hex);
            out.Close();
        }
        ZClipboard::SetText(hex);
        ZString shown = hex;
        ZEditTextBox(ZContentRef(ZTranslate(ZString("Resulting MD5 hash is")), 24), shown);
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), 0));
    }
}

// Returns true unless the hashes differ and the user declines. The handlers cover "setup.dat" as
// well as its checksum file, so a ZException while reading either lets Run go on and open
// "setup.dat" itself.
bool ZSetupApplication::CheckSetupData() {
    try {
        ZStdFileStream stream(ZString("setup.dat.md5"), ZStdFileStream::OpenRead);
        const ZString expected = stream.ReadRequiredLine();
        stream.Close();
        stream.Open(ZString("setup.dat"), ZStdFileStream::OpenRead);
        const int64_t size = stream.GetSize();
        ZString hex;
        {
            ZProgressWindow progress(ZContentRef(ZTranslate(ZString("Checking installer integrity...")), 24),
                                     nullptr, 0, double(size), 0, 0);
            ZMD5Stream md5(0);
            ZMemoryStream buffer;
            std::unique_ptr<char[]> chunk(new char[1048576]);
            // Reads blocks of up to 1 MiB until a read returns 0 or less. With full reads, a file
            // of 2.5 MiB arrives as 1048576, 1048576 and 524288 bytes. Progress is the byte
            // position, matching the window's upper limit of size.
            for (;;) {
                const int32_t got = stream.Read(chunk.get(), 1048576);
                if (got <= 0) break;
                md5.Write(chunk.get(), got);
                progress.SetProgress(double(stream.GetPosition()));
            }
            hex = DigestHex(md5);
        }
        // Ignoring case lets a checksum file with either upper or lower case hex digits match.
        if (ZString::CompareNoCase(hex, expected) != 0) {
            const ZString question = ZTranslate(
                ZString("We are very sorry, but the installer is corrupt. It is strongly recommended to "
                        "download it again.\n\nDo you want to try to install the software anyway?"));
            if (!ZQuestionBox(ZContentRef(question, 0), nullptr, true)) return false;
        }
    } catch (const ZException&) {
        // Without a readable checksum the check is skipped.
    } catch (...) {
        ZReportSystemException("No md5 is available.");
    }
    return true;
}

// Shows the wizard and then, if three conditions hold, the update installer: the library has
// "updateaddress", updating is not switched off, and the wizard left the path of an installed
// setup.
void ZSetupApplication::RunSetup() {
    ZSetupWindow wizard(library_);
    wizard.ShowModal(nullptr);
    if (!library_.HasAttribute(ZString("updateaddress"))) return;
    // A missing item is created here, and a missing "enabled" reads as "1", so updating is on by
    // default and only a value that converts to 0 turns it off.
    ZXmlItem* execute = library_.GetOrAddSubItem(ZString("executeupdate"));
    if (ZString::ToInt64(execute->GetAttribute(ZString("enabled"), ZString("1"))) == 0) return;
    if (wizard.installedSetupPath.IsEmpty()) return;
    // A failed update step comes after a good installation: it shows its own message.
    try {
        // ZRunUpdateInstaller takes no folder. As on the "update" road in Run, the current
        // directory is set to the folder of the setup program before the call.
        ZFile::SetCurrentDirectory(ZFile::ExtractDirectory(wizard.installedSetupPath));
        ZRunUpdateInstaller();
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), 0));
    }
}

void ZSetupApplication::RunPackageUpdate() {
    ZXmlItem* information = library_.GetOrAddSubItem(ZString("updateinformation"));
    // The fallback is a function argument and so is fetched in either case: the library's "name"
    // is asked for even when "installationname" is present.
    const ZString name = information->GetAttribute(ZString("installationname"),
                                                   library_.GetRequiredAttribute(ZString("name")));
    ZString folder;
    try {
        // The package does not say where the software is installed; the folder comes from the path
        // in the uninstall entry of that name.
        folder = ZFile::ExtractDirectory(ZReadUninstallString(name));
    } catch (const ZException&) {
        ZErrorBox(
            ZContentRef(ZTranslate(ZString(
                            "No installation has been found on this computer. You either didn't install the "
                            "software or a buggy antivirus/registry cleaner removed important components. "
                            "Please reinstall the software.")),
                        0));
        return;
    }
    ZFile::SetCurrentDirectory(folder);
    ZRunPackageInstaller(*information, *source_);
    // Once the package is installed, the installation's "setup" is replaced by the executable part
    // of this program. A ZException here is dropped, so the package installation before it still
    // stands.
    try {
        std::unique_ptr<ZStream> part(sfx_->OpenExecutablePart());
        const ZString setup = ZFile::ResolveRelativePath(folder, ZString("setup"));
        ZStdFileStream out(setup, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
        ZCopyStream(*part, out);
        out.Close();
        MakeExecutable(setup);
    } catch (const ZException&) {
    }
}

void ZSetupApplication::ReplaceSetupExecutable() {
    const ZString programPath = ZSfx::GetProgramPath();
    const ZString target = ZFile::ResolveRelativePath(ZFile::ExtractDirectory(programPath), ZString("setup"));
    // Must come before the copy, which would otherwise have one file as both its source and its
    // target.
    if (SameFile(programPath, target)) {
        ZErrorBox(ZContentRef(
            ZFormat(ZTranslate(ZString("Could not replace \"{0}\" with itself."))).Arg(target).ToString(),
            0));
        return;
    }
    ZString last;
    // Up to 60 attempts with a pause of one second between them and none after the last: 59 pauses
    // at most, plus the time the copies take. The first success returns at once.
    for (int32_t attempt = 0; attempt < ReplaceAttempts; ++attempt) {
        // Both streams live inside the try block, so a failed attempt has released them before the
        // pause and the next one opens them afresh.
        try {
            // The stream writes a temporary beside the target and renames it over only once
            // complete: a failed copy leaves the old "setup" whole.
            ZStdFileStream in(programPath, ZStdFileStream::OpenRead);
            ZStdFileStream out(target, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
            ZCopyStream(in, out);
            // The mode is set by path, so the finished file must have taken the target's name
            // first.
            out.Close();
            MakeExecutable(target);
            return;
        } catch (const ZException& e) {
            last = e.GetMessage();
        }
        if (attempt + 1 < ReplaceAttempts) ZThread::Sleep(1000);
    }
    // Only the message of the last attempt is shown; those before it were overwritten.
    ZErrorBox(ZContentRef(last, 0));
}
