#pragma once
// The installation's entry in the system's list of installed programs: one key below
// HKEY_LOCAL_MACHINE's uninstall key, named by the definition root's "installationname" (or its
// "name" when there is none).

#include "core/ZString.h"

class ZXmlItem;

// The key path of the uninstall entries.
extern const char* const ZUninstallKeyPath;
// The maker's name ("Publisher") and web site ("URLInfoAbout", a setting of the build).
extern const char* const ZPublisherName;
extern const char* const ZWebSiteAddress;

// Throws "Invalid installation name {0}." (code 2) for a text that is not one key name: empty,
// ".", "..", or holding "\", "/" or a control character.
void ZCheckInstallationName(const ZString& key);
// The key name of a definition root or installation log, checked as above.
ZString ZUninstallKeyName(const ZXmlItem& root);
// Writes the entry's eight values for the installed "setup" at setupPath (the main
// installation folder joined with "setup"); installing again replaces them in the same key.
void ZWriteUninstallEntry(const ZXmlItem& root, const ZString& setupPath);
// Deletes the entry named by the installation log's root.
void ZDeleteUninstallEntry(const ZXmlItem& root);
// The "UninstallString" of an installed product, opened for reading only. Throws the
// registry key's messages when there is no such entry.
ZString ZReadUninstallString(const ZString& keyName);
