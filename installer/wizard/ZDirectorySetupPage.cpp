/*
 * Moves folder paths between three places: the edit fields, the "path" attributes of the
 * definition and the XML file of remembered folders. On entry LoadDefaultPaths fills the fields,
 * then UpdateDirectories decides which rows can be edited and whether the page is needed. On
 * leaving, OnNext copies the fields into the definition and merges them into the file. The shared
 * state is rows_, filled once by the constructor; its entries point at items inside the window's
 * definition, so those items must stay in place as long as the page is used.
 */
#include "installer/wizard/ZDirectorySetupPage.h"

#include <exception>
#include <memory>

#include "controls/ZButton.h"
#include "controls/ZStatic.h"
#include "controls/edit/ZEdit.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZSetupDefinition.h"
#include "installer/wizard/ZDirectoryDialog.h"
#include "installer/wizard/ZSetupWindow.h"
#include "installer/wizard/ZStaticHeader.h"
#include "io/ZXmlItem.h"

namespace {

bool NameIs(const ZXmlItem& item, const char* name) {
    return ZString::CompareNoCase(item.GetName(), ZString(name)) == 0;
}

// A missing attribute counts as 0, so a folder is remembered only when its item asks for it.
bool StoresSystemDefaults(const ZXmlItem& item) {
    return ZSetupNumber(item, ZString("StoreSystemDefaults"), ZString("0")) != 0;
}

// Reads the remembered folders into the document. A missing file leaves it empty; a file that
// is there but cannot be read is reported and false is returned: it must not be written over,
// since other installations keep their folders in it.
bool ReadRemembered(ZXmlItem& document) {
    const ZString file = ZDirectorySetupPage::GetDefaultPathsFile();
    // Counts as success, so that OnNext may write the file for the first time.
    if (!ZFile::Exists(file)) return true;
    try {
        document.LoadFromFile(file);
        return true;
    } catch (const ZException& e) {
        ZDebugReport(ZFormat("The remembered folders in \"{0}\" cannot be read and are left alone: {1}")
                         .Arg(file)
                         .Arg(e.GetMessage())
                         .ToString());
    }
    // A failed load may have left part of the content behind; callers get an empty, correctly
    // named root they can search and add to as usual.
    document.ClearContent();
    document.SetName(ZString("DefaultPaths"));
    return false;
}

// The first "Path" element of the id, or null.
ZXmlItem* FindRemembered(const ZXmlItem& document, const ZString& id) {
    // With duplicate ids the first entry wins, both for reading a default and for the update in
    // OnNext, so the two stay in step.
    for (int32_t i = 0; i < document.GetSubItemCount(); ++i) {
        ZXmlItem* path = document.GetSubItemAt(i);
        if (NameIs(*path, "Path") &&
            ZString::CompareNoCase(path->GetAttribute(ZString("id"), ZString()), id) == 0)
            return path;
    }
    return nullptr;
}

// The last folder name of a path: after its last backslash, else after its last slash, else the
// whole path.
ZString LastName(const ZString& path) {
    // "/opt/App" gives "App" and "/opt/App/" gives an empty string. A backslash takes precedence
    // wherever it stands: "a\b/c" gives "b/c".
    int32_t at = path.ReverseFind(u'\\');
    if (at < 0) at = path.ReverseFind(u'/');
    return at < 0 ? path : path.Mid(at + 1);
}

} // namespace

ZDirectorySetupPage::ZDirectorySetupPage(ZSetupWindow* window, const ZString& name)
    : ZSetupPage(window, name) {
    header_ = new ZStaticHeader(this, ZString("header"),
                                ZTranslate(ZString("Specify installation directories, then click Next.")));
    (new ZLayoutTop(this))->AddControl(header_);
    auto* grid = new ZLayoutGrid(this, 3, 0);
    ZLargeResourceLibrary& definition = window->GetDefinition();
    for (int32_t i = 0; i < definition.GetSubItemCount(); ++i) {
        ZXmlItem* item = definition.GetSubItemAt(i);
        if (!NameIs(*item, "directory")) continue;
        const ZString id = item->GetRequiredAttribute(ZString("id"));
        const ZString label = item->GetRequiredAttribute(ZString("name"));
        // An item with "windows" set to 0 gets no row, so this page neither proposes nor stores a
        // path for it. Its "id" and "name" are still required, because they are read before this
        // test.
        if (ZSetupNumber(*item, ZString("windows"), ZString("1")) == 0) continue;
        auto* caption = new ZStatic(this, id + ZString("label"), ZContentRef(label, 24));
        caption->fontIndex = 1;
        grid->AddControl(caption);
        auto* field = new ZEdit(this, id, ZString(), false);
        field->minClientSizeX = 300;
        grid->AddControl(field);
        auto* browse =
            new ZButton(this, id + ZString("browse"), ZContentRef(ZTranslate(ZString("Browse")), 24), this,
                        &ZDirectorySetupPage::OnBrowse);
        browse->layoutRatioX = 0;
        grid->AddControl(browse);
        // Caption, field and button have filled the three columns. This leaves the cell under the
        // caption empty, so the description starts below the field and spans the other two
        // columns.
        grid->NextCell();
        ZContentRef description;
        description.Detach().SetSTML(ZString("<i>") + item->GetText());
        auto* info = new ZStaticMultiLine(this, id + ZString("info"), description);
        info->plasticAdaptSize = true;
        grid->AddControl(info);
        grid->SetSpan(info, 2, true);
        rows_.push_back({item, field, browse});
    }
}

ZString ZDirectorySetupPage::GetDefaultPathsFile() {
    return ZFile::ResolveRelativePath(ZFile::GetSystemFolder(1), ZString("DefaultPaths.xml"));
}

ZString ZDirectorySetupPage::RememberedId(const ZXmlItem& item) const {
    const ZString id = item.GetRequiredAttribute(ZString("id"));
    // Id "main" is remembered as "main64" for a 64-bit installation and as "main" otherwise, so
    // the two kinds do not overwrite each other's folder.
    return GetSetupWindow()->x64 != 0 ? id + ZString("64") : id;
}

// Each call sets all fields anew and replaces what was typed before. An item that stores its
// folder gets back what OnNext last saved, provided that folder exists.
void ZDirectorySetupPage::LoadDefaultPaths() {
    // The defaults below go through ExpandPath, so the macros have to be resolved first.
    GetSetupWindow()->ResolvePathMacros();
    ZXmlItem document;
    document.SetName(ZString("DefaultPaths"));
    // The result can be ignored here: an unreadable file yields an empty document, and the rows
    // fall back to the definition's defaults.
    ReadRemembered(document);
    for (Row& row : rows_) {
        const ZXmlItem& item = *row.item;
        ZString chosen;
        if (StoresSystemDefaults(item)) {
            // Outside input: only an absolute path to a folder that is there counts.
            if (ZXmlItem* remembered = FindRemembered(document, RememberedId(item))) {
                const ZString text = remembered->GetText();
                if (!text.IsEmpty() && text[0] == u'/' && ZFile::DirectoryExists(text)) chosen = text;
            }
        }
        if (chosen.IsEmpty()) {
            const ZString main =
                ZFile::CombinePath(ExpandPath(item.GetRequiredAttribute(ZString("default"))));
            // "default" names two things: the required attribute holds the main proposal, and
            // child elements of that name hold the alternatives, kept in document order.
            std::vector<ZString> alternatives;
            for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
                if (NameIs(*item.GetSubItemAt(i), "default"))
                    alternatives.push_back(ZFile::CombinePath(ExpandPath(item.GetSubItemAt(i)->GetText())));
            // Gives the first alternative that passes the test, or an empty string, which the
            // chain below takes as "no match".
            auto firstOf = [&](auto&& exists) {
                for (const ZString& alternative : alternatives)
                    if (exists(alternative)) return alternative;
                return ZString();
            };
            auto exists = [](const ZString& path) { return ZFile::Exists(path); };
            auto parentExists = [](const ZString& path) {
                return ZFile::Exists(ZFile::ExtractDirectory(path));
            };
            // An existing folder beats one that could be created under an existing parent, and
            // main beats the alternatives within each round. With main "/opt/x/App" and
            // alternative "/srv/App", where neither exists but only "/srv" does, the first three
            // tests fail and "/srv/App" is chosen. If nothing matches, main is used. The two empty
            // branches are intended: their conditions have already assigned chosen.
            if (exists(main))
                chosen = main;
            else if (!(chosen = firstOf(exists)).IsEmpty()) {
            } else if (parentExists(main))
                chosen = main;
            else if (!(chosen = firstOf(parentExists)).IsEmpty()) {
            } else
                chosen = main;
        }
        row.field->SetText(chosen);
    }
}

bool ZDirectorySetupPage::OnEnter(int32_t) {
    // Runs for all rows before any is disabled, because OnNext stores the text of disabled fields
    // too.
    LoadDefaultPaths();
    return UpdateDirectories();
}

bool ZDirectorySetupPage::UpdateDirectories() {
    const ZLargeResourceLibrary& definition = GetSetupWindow()->GetDefinition();
    bool anyUsed = false;
    for (Row& row : rows_) {
        // The doubled braces are escapes: id "main" gives "{main}", the form in which a
        // destination refers to this folder.
        const ZString macro =
            ZFormat("{{{0}}}").Arg(row.item->GetRequiredAttribute(ZString("id"))).ToString();
        // A missing "enabled" counts as 0. It is tested first, so "destination" is demanded only
        // of enabled entries.
        auto uses = [&](const ZXmlItem& entry) {
            return ZSetupNumber(entry, ZString("enabled"), ZString("0")) != 0 &&
                   entry.GetRequiredAttribute(ZString("destination")).FindNoCase(macro) >= 0;
        };
        bool used = false;
        for (int32_t i = 0; i < definition.GetSubItemCount() && !used; ++i) {
            const ZXmlItem& files = *definition.GetSubItemAt(i);
            if (!NameIs(files, "files")) continue;
            used = uses(files);
            // A "copy" can be enabled under a disabled "files" entry and is still installed, so
            // the children are checked on their own. Both loops stop at the first use found.
            for (int32_t j = 0; j < files.GetSubItemCount() && !used; ++j)
                if (NameIs(*files.GetSubItemAt(j), "copy")) used = uses(*files.GetSubItemAt(j));
        }
        row.field->SetEnabled(used);
        row.browse->SetEnabled(used);
        anyUsed = anyUsed || used;
    }
    // True tells the wizard to skip the page; this is also the result when there are no rows at
    // all.
    return !anyUsed;
}

bool ZDirectorySetupPage::OnNext() {
    ZXmlItem document;
    document.SetName(ZString("DefaultPaths"));
    // The file is read again before it is saved, so entries belonging to other installations are
    // carried over instead of being lost.
    const bool writable = ReadRemembered(document);
    for (Row& row : rows_) {
        const ZString path = ZFile::CombinePath(row.field->GetText());
        // Written for disabled rows as well, since ZProcessingSetupPage::OnEnter requires "path"
        // on the directory items it goes through. It happens before the file is touched, so a
        // failed save does not affect the installation.
        row.item->SetAttribute(ZString("path"), path);
        if (!StoresSystemDefaults(*row.item)) continue;
        const ZString id = RememberedId(*row.item);
        ZXmlItem* remembered = FindRemembered(document, id);
        // An entry found under this id is updated in place; adding a second one would have no
        // effect, as FindRemembered returns the first.
        if (!remembered) {
            remembered = document.AddSubItem(ZString("Path"));
            remembered->SetAttribute(ZString("id"), id);
        }
        remembered->SetText(path);
    }
    if (!writable) return true;
    try {
        const ZString file = GetDefaultPathsFile();
        // The first save of the wizard is noted, so that a failed install can take it back.
        ZSetupWindow& window = *GetSetupWindow();
        // When the user comes back to this page and leaves it again, the record already describes
        // the state before the wizard. Noting the file a second time would keep the wizard's own
        // first save as the version to restore.
        if (window.rememberedPathsNoted) {
            ZFile::CreatePath(ZFile::ExtractDirectory(file));
            document.SaveToFile(file, false, ZString("utf-8"));
        } else {
            window.rememberedPaths.CreatePath(ZFile::ExtractDirectory(file));
            // Has to be asked before the save, after which the file is there in either case. An
            // old file is kept before it is overwritten; a new one is recorded only once it has
            // been written.
            const bool existed = ZFile::Exists(file);
            if (existed) window.rememberedPaths.KeepBeforeReplacing(file);
            document.SaveToFile(file, false, ZString("utf-8"));
            if (!existed) window.rememberedPaths.Created(file);
            // Reached only after a successful save, so after a failure the next attempt notes the
            // file again.
            window.rememberedPathsNoted = true;
        }
    } catch (const ZException&) {
        // Not remembering the folders never stops the installation.
    } catch (const std::exception&) {
        ZReportSystemException(ZString("DefaultPaths save"));
    }
    return true;
}

ZString ZDirectorySetupPage::BrowseResult(const ZString& field, const ZString& chosen) {
    // Field "/opt/App" and chosen "/srv" give "/srv/App". Chosen "/srv/app" stays as it is,
    // because the names are compared without case. A field without a last name takes the chosen
    // folder unchanged.
    const ZString tail = LastName(ZFile::CombinePath(field));
    if (!tail.IsEmpty() && ZString::CompareNoCase(LastName(chosen), tail) != 0)
        return ZFile::ResolveRelativePath(chosen, tail);
    return chosen;
}

void ZDirectorySetupPage::OnBrowse(ZOnClickParams* params) {
    ZEdit* field = nullptr;
    // The sender identifies the row; a click from any other control, or null params, does nothing.
    for (Row& row : rows_)
        if (params && params->sender == row.browse) field = row.field;
    if (!field) return;
    const ZString path = ZFile::CombinePath(field->GetText());
    ZDirectoryDialog dialog(ZString(), ZTranslate(ZString("Select directory")), ZString(), true);
    dialog.SelectPath(path, false);
    // Points at a local object, so it is cleared as soon as the modal call returns.
    shownDialog_ = &dialog;
    const int32_t result = dialog.ShowModal(GetWindow());
    shownDialog_ = nullptr;
    if (result != ZControl::ModalOk) return;
    field->SetText(BrowseResult(path, dialog.GetSelectedPath()));
}
