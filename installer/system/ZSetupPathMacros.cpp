#include "installer/system/ZSetupPathMacros.h"

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"

const char* const ZExecutableExtension = "";

namespace {

// The macro words of the system folders, by folder index.
const char* const SystemWords[16] = {
    "data",
    "userdata",
    "user",
    "documents",
    "userdocuments",
    "programfiles",
    "components",
    "startmenu",
    "userstartmenu",
    "startmenuprograms",
    "userstartmenuprograms",
    "desktop",
    "userdesktop",
    "system",
    "fonts",
    "temp",
};

} // namespace

void ZSetupPathMacros::Resolve() {
    names_.Clear();
    values_.Clear();
    for (int32_t index = 0; index < 16; index++) {
        try {
            ZString value = ZFile::GetSystemFolder(index);
            if (is64Bit_) value.ReplaceNoCase(" (x86)", "");
            Add(SystemWords[index], value);
        } catch (const ZException&) {
            // The system has no such folder: its macro stays unexpanded.
        } catch (...) {
            ZReportSystemException("Creating path macros");
        }
    }
    Add(".exe", ZExecutableExtension);
}

void ZSetupPathMacros::Add(const ZString& name, const ZString& value) {
    names_.Add(ZFormat("{{{0}}}").Arg(name).ToString());
    values_.Add(value);
}

ZString ZSetupPathMacros::Expand(const ZString& path) const {
    ZString result = path;
    // Each pass that replaces something resolves one level of nesting; a table of n entries
    // nests at most n deep, so a further pass that still replaces means a value holds its own
    // macro.
    int32_t limit = names_.GetCount() + 1;
    for (int32_t pass = 1; pass <= limit; pass++) {
        int32_t replaced = 0;
        for (int32_t i = 0; i < names_.GetCount(); i++)
            replaced += result.ReplaceNoCase(names_[i], values_[i]);
        lastPasses_ = pass;
        if (replaced == 0) return result;
    }
    ZThrow(ZFormat(ZTranslate("Could not expand the path macros of {0}.")).Arg(path).ToString(),
           ZException::InvalidData);
}
