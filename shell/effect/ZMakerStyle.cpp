/*
 * Supplies the editor's style choice as an XML item. ReadConfiguration tries the file in the given
 * folder and falls back to SetDefaults, so the caller's item ends up filled either way and the
 * return value tells which happened.
 */
#include "shell/effect/ZMakerStyle.h"

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "io/ZXmlItem.h"

namespace {

const char* const RootName = "StyleConfiguration";

} // namespace

void ZMakerStyle::SetDefaults(ZXmlItem& item) {
    item.ClearContent();
    item.SetName(RootName);
    item.SetAttribute("Style", "Silver");
    item.SetAttribute("maincolor0", "8787507C");
    item.SetAttribute("maincolor1", "F9A002FF");
    item.SetAttribute("maincolor2", "E7DE81DC");
    item.SetAttribute("maincolor3", "2CE312FF");
}

bool ZMakerStyle::ReadConfiguration(const ZString& folder, ZXmlItem& item) {
    const ZString path = ZFile::ResolveRelativePath(folder, ZString(FileName));
    if (!folder.IsEmpty() && ZFile::Exists(path)) {
        // The file is read into a local item, so a failed load or a wrong root name leaves nothing
        // half-read in the caller's item. The throw for a wrong root lands in the catch below and
        // shares its report.
        ZXmlItem read;
        try {
            read.LoadFromFile(path);
            // Another document in its place is as unusable as a broken one.
            if (ZString::CompareNoCase(read.Name(), ZString(RootName)) != 0)
                ZThrow(ZTranslate("Invalid file contents."), ZException::InvalidData);
            item.CopyFrom(read);
            return true;
        } catch (const ZException&) {
            ZDebugReport(ZFormat(ZTranslate("The style file {0} could not be read; it was left unchanged."))
                             .Arg(path)
                             .ToString());
        }
    }
    SetDefaults(item);
    return false;
}
