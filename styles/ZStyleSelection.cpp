// Where style files are looked for, which one a style loads, and the user's settings a style hands
// back for storage.

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZStringList.h"
#include "core/ZTranslate.h"
#include "core/module/ZStyleResources.h"
#include "core/module/ZWindowsModule.h"
#include "gui/ZWindows.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"
#include "styles/ZTexturedStyle.h"

namespace {

const char* const BuiltInId = "zstyle";
const char* const BuiltInFile = "zstyle.zrf";
const char* const StyleExtension = "zrf";

bool IsFile(const ZString& path) {
    return ZFile::Exists(path) && !ZFile::DirectoryExists(path);
}

// The style files of a folder ("zrf" files), sorted.
void ListStyleFiles(const ZString& folder, ZStringList& files) {
    ZStringList all;
    ZFile::GetFileList(false, true, folder, folder, false, all);
    for (int32_t i = 0; i < all.GetCount(); ++i)
        if (ZString::Compare(ZFile::GetExtension(all[i]), ZString(StyleExtension)) == 0) files.Add(all[i]);
}

// The listed file whose base name is the name: an exact match first, then one in another letter
// case; -1 when none.
int32_t FindStyleFile(const ZStringList& files, const ZString& name) {
    for (int32_t i = 0; i < files.GetCount(); ++i)
        if (ZString::Compare(ZFile::GetBaseName(files[i]), name) == 0) return i;
    for (int32_t i = 0; i < files.GetCount(); ++i)
        if (ZString::CompareNoCase(ZFile::GetBaseName(files[i]), name) == 0) return i;
    return -1;
}

ZString MainColorKey(int32_t i) {
    return ZString("maincolor") + ZString::FromInt64(i);
}

} // namespace

ZString ZBaseStyle::GetStyleFolder() {
    if (!styleFolder_.IsEmpty()) return styleFolder_;
    return ZFile::ResolveRelativePath(ZFile::GetSystemFolder(0), ZString("ZStyles"));
}

void ZBaseStyle::LoadBuiltInResources() {
    ZModule* module = root_ ? root_->GetModule() : nullptr;
    if (module) {
        try {
            // A compressed resource is read through its decompression stream.
            LoadResources(module->GetResource(ZString(BuiltInId)).OpenReadStream());
            return;
        } catch (const ZException&) {
            // Missing or damaged: the file.
        }
    }
    ZString path;
    if (module && !module->GetModuleFilePath().IsEmpty()) {
        path = ZFile::ResolveRelativePath(ZFile::ExtractDirectory(module->GetModuleFilePath()),
                                          ZString(BuiltInFile));
        if (!IsFile(path)) path = ZString();
    }
    if (path.IsEmpty()) {
        path = ZFile::ResolveRelativePath(ZFile::GetCurrentDirectory(), ZString(BuiltInFile));
        if (!IsFile(path)) ZThrow(ZTranslate("No style definition has been found."));
    }
    ZStdFileStream stream(path, ZStdFileStream::OpenRead);
    LoadResources(stream);
}

void ZBaseStyle::SaveSettings(ZXmlItem& settings) {
    // The definition's own main colours (or the overlay laid over it); a definition without them
    // gives the colours in use, so that the user's choice is always stored.
    ZXmlItem* definition = resources_ ? &resources_->GetIndex() : nullptr;
    for (int32_t i = 0; i < 4; ++i) {
        const ZString key = MainColorKey(i);
        ZString value;
        if (definition && definition->HasAttribute(key)) value = definition->GetAttribute(key, ZString());
        if (value.IsEmpty()) value = mainColors_[i].ToHexText();
        settings.SetAttribute(key, value);
    }
    settings.SetAttribute(ZString("ResizeX"), resizeX_);
    settings.SetAttribute(ZString("ResizeY"), resizeY_);
}

ZString ZTexturedStyle::GetStyleFolder() {
    if (!GetStyleFolderText().IsEmpty()) return GetStyleFolderText();
    const ZString user = ZFile::ResolveRelativePath(ZFile::GetSystemFolder(1), ZString("ZTexturedStyles"));
    if (ZFile::DirectoryExists(user)) return user;
    return ZFile::ResolveRelativePath(ZFile::GetSystemFolder(0), ZString("ZTexturedStyles"));
}

void ZTexturedStyle::SelectStyle(const ZXmlItem& settings) {
    ZString name = settings.GetAttribute(ZString("Style"), ZString());
    if (name.IsEmpty()) name = defaultStyleName_;
    const ZString folder = GetStyleFolder();
    // The name from the settings is only compared with the folder's own files, never joined into
    // a path: a name with separators or ".." matches nothing and falls back like a missing file.
    ZStringList files;
    ListStyleFiles(folder, files);
    int32_t found = FindStyleFile(files, name);
    if (found < 0) found = FindStyleFile(files, defaultStyleName_);
    if (found < 0) {
        if (files.GetCount() == 0)
            ZThrow(ZTranslate("No styles are available. Please reinstall the software."));
        found = 0;
    }
    {
        ZStdFileStream stream(ZFile::ResolveRelativePath(folder, files[found]), ZStdFileStream::OpenRead);
        LoadResources(stream);
    }
    styleName_ = ZFile::GetBaseName(files[found]);
    ZBaseStyle::SelectStyle(settings);
}

void ZTexturedStyle::SaveSettings(ZXmlItem& settings) {
    ZBaseStyle::SaveSettings(settings);
    settings.SetAttribute(ZString("Style"), styleName_);
}

std::vector<ZString> ZTexturedStyle::ListStyleNames() {
    ZStringList files;
    ListStyleFiles(GetStyleFolder(), files);
    std::vector<ZString> names;
    for (int32_t i = 0; i < files.GetCount(); ++i)
        names.push_back(ZFile::GetBaseName(files[i]));
    return names;
}
