#pragma once
// The installation's menu entries and desktop links: "shortcutdirectory" items of the setup
// definition are folders, "shortcut" items links, written as desktop entries (link path +
// ".desktop").

#include "core/ZString.h"

class ZXmlItem;

// What the install and uninstall threads give the link functions.
class ZSetupLinkHost {
public:
    virtual ~ZSetupLinkHost() = default;
    // The run's admin-rights flag: the shared desktop (folder 11) instead of the user's (12).
    virtual bool HasAdminRights() const = 0;
    // The main installation folder, where "setup" lies.
    virtual ZString GetMainFolder() const = 0;
    // A definition path with its macros expanded.
    virtual ZString ExpandPath(const ZString& path) const = 0;
};

// Creates the links and sub-folders the children of item describe inside folder. A missing
// target, a link that cannot be written and a shortcut with an unknown "preset" word are
// skipped; a "name" that is not one file name throws the definition's file-name message.
void ZCreateSetupLinks(const ZSetupLinkHost& host, const ZString& folder, const ZXmlItem& item);
// Removes what ZCreateSetupLinks made for the same item and folder; links already gone and
// folders that still hold other files stay without a message. folder itself is never removed.
void ZRemoveSetupLinks(const ZSetupLinkHost& host, const ZString& folder, const ZXmlItem& item);

// Writes one link: a desktop entry at linkPath + ".desktop". Throws "Could not create file
// link at "{0}" to "{1}"." with the system's text, or the message of ZGetPathIDList.
void ZCreateFileLink(const ZString& target, const ZString& linkPath, const ZString& arguments,
                     const ZString& description);
// Deletes linkPath + ".desktop"; throws "Could not delete file "{0}"." when it is missing.
void ZDeleteFileLink(const ZString& linkPath);
// The check that a link target can be resolved: an absolute path. Throws "Could not resolve
// path {0}.".
void ZGetPathIDList(const ZString& path);
// Throws "Invalid file name in the installation definition: {0}." (code 256) for a link or
// link-folder name that is not exactly one file name: empty, "." or "..", or holding "/", "\"
// or a control character.
void ZCheckSetupLinkName(const ZString& name);
