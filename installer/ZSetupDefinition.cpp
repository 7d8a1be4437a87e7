#include "installer/ZSetupDefinition.h"

#include <sys/stat.h>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"

int64_t ZSetupNumber(const ZXmlItem& item, const ZString& name, const ZString& defaultValue) {
    return ZString::ToInt64(item.GetAttribute(name, defaultValue));
}

bool ZSetupFlag(const ZXmlItem& item, const ZString& name, const ZString& defaultValue) {
    return ZSetupNumber(item, name, defaultValue) != 0;
}

bool ZSetupWordIs(const ZString& value, const char* word) {
    return ZString::CompareNoCase(value, ZString(word)) == 0;
}

ZString ZSetupItemName(const ZXmlItem& child, const ZXmlItem& parent) {
    ZString name = child.GetRequiredAttribute("name");
    if (!name.IsEmpty()) return name;
    ZString path = parent.GetAttribute("path", ZString());
    int32_t cut = path.ReverseFind('\\');
    if (cut < 0) cut = path.ReverseFind('/');
    return cut < 0 ? path : path.Mid(cut + 1);
}

void ZCheckSetupName(const ZString& name) {
    bool bad = name.IsEmpty() || name[0] == '/' || name.Find(char16_t('\\')) >= 0 ||
               (name.GetLength() >= 2 && name[1] == ':');
    for (int32_t start = 0; !bad && start <= name.GetLength();) {
        int32_t end = name.Find(char16_t('/'), start);
        if (end < 0) end = name.GetLength();
        ZString step = name.Mid(start, end - start);
        if (step.IsEmpty() || ZString::Compare(step, ".") == 0 || ZString::Compare(step, "..") == 0)
            bad = true;
        start = end + 1;
    }
    if (bad)
        ZThrow(ZFormat(ZTranslate("Invalid file name in the installation definition: {0}."))
                   .Arg(name)
                   .ToString(),
               ZException::InvalidData);
}

bool ZSetupIsSymbolicLink(const ZString& path) {
    ZBuffer bytes = path.ToUTF8(true);
    struct stat info;
    return lstat(reinterpret_cast<const char*>(bytes.GetData()), &info) == 0 && S_ISLNK(info.st_mode);
}
