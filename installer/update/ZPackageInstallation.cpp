/*
 * Brings an existing installation up to date from a downloaded package. InstallUpdate fetches the
 * data and checks its SHA-256 digest, then Install opens it as a resource library, and FitLog
 * merges its file lists into the installation log held in state_. The file processor writes the
 * merged entries, the log is saved to statePath, and only then are messages shown and an optional
 * program started through Execute. The labels and the total bar may be null; the number of pairs
 * from FitLog limits both what is written and what may be started.
 */
#include "installer/update/ZPackageInstallation.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "controls/ZControlContent.h"
#include "controls/ZProgressBar.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZStream.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/ZContentRef.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZSetupDefinition.h"
#include "installer/update/ZUpdateServer.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "io/sha256/ZSHA256Stream.h"

namespace {

// The UTF-8 bytes serve as set key, so two paths are equal only when they match byte for byte,
// letter case included.
std::string Key(const ZString& text) {
    const ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

bool Named(const ZXmlItem& item, const char* name) {
    return ZString::CompareNoCase(item.GetName(), ZString(name)) == 0;
}

// The pointers lead into root's own tree, in the order of its items. FitLog pairs by that order,
// and the later calls on state_ count on it staying the same.
std::vector<ZXmlItem*> Entries(ZXmlItem& root) {
    std::vector<ZXmlItem*> out;
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i)
        if (Named(*root.GetSubItemAt(i), "files")) out.push_back(root.GetSubItemAt(i));
    return out;
}

ZContentRef Markup(const ZString& markup) {
    ZContentRef content;
    ZContentData& data = content.Detach();
    data.SetSTML(markup);
    // Set after SetSTML, so text holds the raw markup whatever that call left there.
    data.text = markup;
    return content;
}

// A recorded path whose last part holds a "." becomes its folder.
void CutLastPart(ZXmlItem& item) {
    if (!ZSetupFlag(item, ZString("enabled"), ZString("0"))) return;
    try {
        const ZString path = item.GetAttribute(ZString("currentpath"), ZString());
        // Only the text decides, the disk is not asked: /opt/app/tool.bin is cut to its folder,
        // while /opt/app/tool stays as it is.
        if (ZFile::GetFileName(path).Find(u'.') >= 0)
            item.SetAttribute(ZString("currentpath"), ZFile::ExtractDirectory(path));
    } catch (const ZException&) {
        ZThrow(ZTranslate(
            ZString("Installation log is not complete. Please download and use the newest installer. "
                    "There is no need to remove current installation.")));
    }
}

// The files the entry's "file" and "dir" items place below folder.
void CollectWritten(const ZString& folder, const ZXmlItem& item, std::set<std::string>& out) {
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        const ZXmlItem& child = *item.GetSubItemAt(i);
        const bool dir = Named(child, "dir");
        if (!dir && !Named(child, "file")) continue;
        // The path is built from the recorded folder down: folder /opt/app, dir bin and file run
        // give /opt/app/bin/run. Folders themselves are not put into the set, so only a file can
        // be matched later.
        const ZString path = ZFile::ResolveRelativePath(folder, ZSetupItemName(child, item));
        if (dir)
            CollectWritten(path, child, out);
        else
            out.insert(Key(path));
    }
}

} // namespace

ZPackageInstallation::ZPackageInstallation(ZXmlItem& state, const ZString& mainPath,
                                           const ZDateTime& installed, bool single)
    : state_(state), mainPath_(mainPath), installed_(installed), single_(single) {}

int32_t ZPackageInstallation::FitLog(ZXmlItem& log, ZXmlItem& package) {
    const std::vector<ZXmlItem*> logged = Entries(log);
    const std::vector<ZXmlItem*> offered = Entries(package);
    // Entries are paired by position alone, and surplus ones on either side are left untouched: 3
    // logged and 2 offered give 2 pairs, and the third logged entry keeps its files.
    const size_t pairs = std::min(logged.size(), offered.size());
    for (size_t i = 0; i < pairs; ++i) {
        ZXmlItem& l = *logged[i];
        ZXmlItem& p = *offered[i];
        // The package asks for this when older logs recorded a file path where a folder is now
        // expected. The copies of the entry carry a path of their own and are cut as well.
        if (ZSetupNumber(p, ZString("removelastfilefrompath"), ZString("0")) != 0) {
            CutLastPart(l);
            for (int32_t j = 0; j < l.GetSubItemCount(); ++j)
                if (Named(*l.GetSubItemAt(j), "copy")) CutLastPart(*l.GetSubItemAt(j));
        }
        // The log gives up its old file lists and the package its copy items before the children
        // are taken over. The entry then has the package's files but keeps its own record of where
        // the copies lie. Both trees are changed by this.
        l.RemoveSubItems(ZString("file"));
        l.RemoveSubItems(ZString("dir"));
        p.RemoveSubItems(ZString("copy"));
        l.CopyChildren(p, l.GetParent(), l.GetDepth());
    }
    return int32_t(pairs);
}

bool ZPackageInstallation::InstallUpdate(const ZUpdateServer& server, ZXmlItem& item) {
    const ZString name = item.GetRequiredAttribute(ZString("name"));
    if (info)
        info->SetContent(Markup(ZFormat(ZTranslate(ZString("<b>Installing {0}..."))).Arg(name).ToString()));
    if (fileInfo)
        fileInfo->SetContent(
            ZContentRef(ZFormat(ZTranslate(ZString("Downloading {0}..."))).Arg(name).ToString(), 0));
    const ZString expected = item.GetAttribute(ZString("sha256"), ZString());
    ZMemoryStream data;
    // The whole package is held in memory, so the download gets an upper size limit.
    server.DownloadFile(ZUpdateServer::UpdateQuery(item), data, fileProgress,
                        ZUpdateServer::GetMaxPackageSize());
    uint8_t digest[32];
    ZSHA256Stream::Digest(data.GetData(), data.GetSize(), digest);
    ZString text;
    // Each byte gives two hexadecimal digits, padded with a zero: 10 becomes "0a", not "a".
    // Without the padding the text could fall short of 64 digits and never match.
    for (uint8_t byte : digest)
        text += ZString::FromInt64(byte, 16, 2, u'0');
    // A "sha256" that is missing or malformed is treated like a wrong one. This must stay ahead of
    // Install, which unpacks the data without a digest check of its own.
    if (!ZUpdateServer::IsDigest(expected) || ZString::CompareNoCase(text, expected) != 0)
        ZThrow(ZTranslate(ZString("The update has not been downloaded correctly. Please try again.")));
    return Install(item, data);
}

bool ZPackageInstallation::Install(ZXmlItem& item, ZStream& stream) {
    const bool package = ZSetupNumber(item, ZString("package"), ZString("0")) != 0;
    if (!package) {
        const ZDateTime time = ZDateTime::Parse(item.GetRequiredAttribute(ZString("time")));
        // An equal time counts as installed: with 12:00 recorded, an update of 12:00 is refused
        // and one of 12:01 goes on. Packages skip this test and need no "time".
        if (time.ToMicroseconds() <= installed_.ToMicroseconds())
            ZThrow(ZTranslate(ZString("This update is already installed.")));
    }
    const ZString name = item.GetRequiredAttribute(ZString("name"));
    if (info)
        info->SetContent(
            Markup(ZFormat(ZTranslate(ZString("<b>Installing <i>{0}</i>..."))).Arg(name).ToString()));

    ZLargeResourceLibrary library;
    try {
        // The stream may stand anywhere, for instance at its end after a download, and the library
        // is to be read from the start.
        stream.Seek(0, 0);
        library.Open(&stream);
    } catch (const ZException&) {
        ZThrow(ZTranslate(ZString("The update has not been downloaded correctly. Please try again.")));
    }
    if (fileInfo)
        fileInfo->SetContent(
            ZContentRef(ZFormat(ZTranslate(ZString("Installing {0}..."))).Arg(name).ToString(), 0));

    // From here on state_ describes the new files in memory, although none is written yet. The
    // processor needs this merged form: recorded folders from the log, file lists from the
    // package.
    const int32_t pairs = FitLog(state_, library);
    // Only the entries the package pairs are written: the others still describe the library of
    // the installer that made the installation.
    {
        ZXmlItem paired;
        paired.SetName(state_.GetName());
        const std::vector<ZXmlItem*> logged = Entries(state_);
        for (int32_t i = 0; i < pairs; ++i)
            paired.AddSubItem(ZString("files"))->CopyFrom(*logged[size_t(i)]);
        // The processor drives the total bar with this item's bytes; between the items it shows
        // the items again, one step each.
        const double minimum = totalProgress ? totalProgress->GetMinimum() : 0;
        const double maximum = totalProgress ? totalProgress->GetMaximum() : 0;
        const double value = totalProgress ? totalProgress->GetValue() : 0;
        processor.Process(paired, &library, nullptr, fileInfo, fileProgress, totalProgress, false);
        // The saved range and value are put back, so that the single step added further down
        // counts items again and not bytes.
        if (totalProgress) totalProgress->SetRangeAndValue(minimum, maximum, value);
    }
    if (fileInfo) fileInfo->SetContent(ZContentRef(ZString("Updating installation state..."), 0));

    if (package) {
        ZXmlItem* record = state_.AddSubItem(ZString("package"));
        record->CopyFrom(item);
        // Named after the copy, so the record is called "package" whatever the item was called.
        record->SetName(ZString("package"));
    } else {
        // Only an update moves the recorded time forward. A package leaves it alone, so installing
        // one does not make a pending update look installed.
        state_.SetAttribute(ZString("time"), item.GetRequiredAttribute(ZString("time")));
    }
    // Saved after the processor has returned, so a failed run is not recorded in the file, and
    // before the boxes and Execute, so a program that cannot be started does not lose the record
    // of files already written.
    state_.SaveToFile(statePath, false, ZString("utf-8"));
    if (totalProgress) totalProgress->AddValue(1);

    if (item.HasAttribute(ZString("showinfo")))
        ZInformationBox(Markup(item.GetAttribute(ZString("showinfo"), ZString())),
                        totalProgress ? static_cast<ZControl*>(totalProgress) : boxParent);
    const bool restart = ZSetupNumber(item, ZString("restart"), ZString("0")) != 0;
    // In single mode the notice is left out, but the caller still gets the restart flag as the
    // result.
    if (restart && !single_)
        ZInformationBox(
            ZContentRef(ZTranslate(ZString("The update requires the installer to exit. Please run the "
                                           "update installer again later.")),
                        0),
            totalProgress ? static_cast<ZControl*>(totalProgress) : boxParent);
    if (item.HasAttribute(ZString("execute")))
        Execute(item.GetAttribute(ZString("execute"), ZString()), restart, library, pairs);
    return restart;
}

void ZPackageInstallation::Execute(const ZString& value, bool restart, ZXmlItem&, int32_t pairs) {
    const ZString path = ZFile::ResolveRelativePath(mainPath_, value);
    // Started only when it lies inside the main folder and this package has just written it.
    std::set<std::string> written;
    // The "package" record added by Install does not shift the indexes, since only "files" items
    // are listed. The first pairs entries are therefore still the ones just written.
    const std::vector<ZXmlItem*> logged = Entries(state_);
    for (int32_t i = 0; i < pairs; ++i) {
        ZXmlItem& entry = *logged[size_t(i)];
        if (ZSetupFlag(entry, ZString("enabled"), ZString("0")))
            CollectWritten(entry.GetAttribute(ZString("currentpath"), ZString()), entry, written);
        for (int32_t j = 0; j < entry.GetSubItemCount(); ++j) {
            ZXmlItem& copy = *entry.GetSubItemAt(j);
            // A copy has the same files as its entry under another folder, so the entry's items
            // are collected again below the copy's path. Entries and copies that are not enabled
            // add nothing.
            if (Named(copy, "copy") && ZSetupFlag(copy, ZString("enabled"), ZString("0")))
                CollectWritten(copy.GetAttribute(ZString("currentpath"), ZString()), entry, written);
        }
    }
    ZString folder = mainPath_;
    // The closing slash makes the prefix test stop at a whole folder name: with /opt/app/ as
    // prefix, /opt/app2/run is outside.
    if (folder.IsEmpty() || folder.GetChar(folder.GetLength() - 1) != u'/') folder += u'/';
    const bool inside = path.GetLength() > folder.GetLength() &&
                        ZString::Compare(path.Mid(0, folder.GetLength()), folder) == 0 &&
                        path.Find(ZString("/../")) < 0;
    // Both conditions must hold. A program already in the main folder that this package did not
    // write is refused too.
    if (!inside || written.count(Key(path)) == 0)
        ZThrow(ZFormat(ZTranslate(ZString(
                           "The program {0} has not been started, because it could not be verified.")))
                   .Arg(path)
                   .ToString());
    // The file engine writes no modes: the verified program becomes executable here.
    const ZBuffer name = path.ToUTF8(true);
    ::chmod(reinterpret_cast<const char*>(name.GetData()), 0755);
    ZFile::Execute(path, nullptr, mainPath_, !restart);
}
