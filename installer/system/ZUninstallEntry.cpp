/*
 * Keeps one registry key per installation below the uninstall key of HKEY_LOCAL_MACHINE, where the
 * system's program list looks for it. Writing and deleting derive the key name from a definition
 * root through ZUninstallKeyName, and reading takes the name directly; in all three cases
 * ZCheckInstallationName runs before the registry is touched.
 */
#include "installer/system/ZUninstallEntry.h"

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "installer/system/ZRegistryKey.h"
#include "io/ZXmlItem.h"

#ifndef VANDREL_WEB_SITE
#define VANDREL_WEB_SITE "http://www.orvanel.invalid"
#endif

const char* const ZUninstallKeyPath = "software\\microsoft\\windows\\currentversion\\uninstall";
const char* const ZPublisherName = "Orvanel";
const char* const ZWebSiteAddress = VANDREL_WEB_SITE;

void ZCheckInstallationName(const ZString& key) {
    bool valid = !key.IsEmpty() && ZString::Compare(key, ".") != 0 && ZString::Compare(key, "..") != 0;
    // A backslash separates keys in a registry path, so "a\b" would reach a key b below a instead
    // of one entry of the list.
    for (int32_t i = 0; valid && i < key.GetLength(); i++)
        if (key[i] == '\\' || key[i] == '/' || key[i] < 32 || key[i] == 127) valid = false;
    if (!valid)
        ZThrow(ZFormat(ZTranslate("Invalid installation name {0}.")).Arg(key).ToString(),
               ZException::InvalidArgument);
}

ZString ZUninstallKeyName(const ZXmlItem& root) {
    ZString name = root.GetRequiredAttribute("name");
    ZString key = root.GetAttribute("installationname", name);
    ZCheckInstallationName(key);
    return key;
}

void ZWriteUninstallEntry(const ZXmlItem& root, const ZString& setupPath) {
    ZString name = root.GetRequiredAttribute("name");
    ZString keyName = ZUninstallKeyName(root);
    ZRegistryKey key;
    key.Open(HKEY_LOCAL_MACHINE, ZUninstallKeyPath);
    // The parent handle is the one this object holds. That works because Create closes it only
    // after the new key is open; from here on, the values go into the entry.
    key.Create(key.GetHandle(), keyName);
    key.SetStringValue("DisplayName", name);
    key.SetStringValue("InstallLocation", ZFile::ExtractDirectory(setupPath));
    key.SetStringValue("UninstallString", setupPath);
    key.SetStringValue("DisplayIcon", setupPath);
    key.SetStringValue("Publisher", ZPublisherName);
    key.SetStringValue("URLInfoAbout", ZWebSiteAddress);
    // With both set to 1, the Windows program list offers neither a change nor a repair, only the
    // removal.
    key.SetDWordValue("NoModify", 1);
    key.SetDWordValue("NoRepair", 1);
}

void ZDeleteUninstallEntry(const ZXmlItem& root) {
    ZString keyName = ZUninstallKeyName(root);
    ZRegistryKey key;
    key.Open(HKEY_LOCAL_MACHINE, ZUninstallKeyPath);
    key.DeleteSubKey(key.GetHandle(), keyName);
}

ZString ZReadUninstallString(const ZString& keyName) {
    ZCheckInstallationName(keyName);
    ZRegistryKey key;
    // Both steps ask for KEY_READ, since the default full access to a machine-wide key is normally
    // refused to a user without admin rights.
    key.Open(HKEY_LOCAL_MACHINE, ZUninstallKeyPath, KEY_READ);
    key.Open(key.GetHandle(), keyName, KEY_READ);
    return key.GetValue("UninstallString");
}
