#pragma once
// Installs an update or an optional package (a large resource library whose index is the
// package's own setup definition) into the installation the loaded log "setup.state" describes:
// the log's file lists are fitted to the package, the file processor writes the package's files,
// the log records the item and is saved, then the item's follow-up wishes are carried out.
// The update window runs it on its processing thread for every item it installs.

#include <cstdint>

#include "core/ZDateTime.h"
#include "core/ZString.h"
#include "installer/ZSetupFileProcessor.h"

class ZControl;
class ZControlContent;
class ZProgressBar;
class ZStream;
class ZUpdateServer;
class ZXmlItem;

class ZPackageInstallation {
public:
    // state: the loaded log (changed and saved by every installation); installed: the log's
    // release time as read when the window was made; single: the window installs one package.
    ZPackageInstallation(ZXmlItem& state, const ZString& mainPath, const ZDateTime& installed, bool single);

    // Installs the package read from stream as item describes it; true when the item asks for a
    // restart. Throws ZException on every failure, having written nothing when the package
    // cannot be opened.
    bool Install(ZXmlItem& item, ZStream& stream);

    // Downloads the item's file from the server and installs it once its SHA-256 equals the
    // item's "sha256"; a mismatch throws "The update has not been downloaded correctly. Please
    // try again." before anything is opened. True when the item asks for a restart.
    bool InstallUpdate(const ZUpdateServer& server, ZXmlItem& item);

    // Pairs the log's "files" entries with the package's in order and gives each paired log
    // entry the package entry's file lists (cutting the last part of recorded paths that
    // "removelastfilefrompath" asks for); the number of pairs.
    static int32_t FitLog(ZXmlItem& log, ZXmlItem& package);

    // Where the log is saved; "setup.state" in the current folder unless set.
    ZString statePath = ZString("setup.state");
    ZControlContent* info = nullptr;
    ZControlContent* fileInfo = nullptr;
    ZProgressBar* fileProgress = nullptr;
    ZProgressBar* totalProgress = nullptr;
    // Boxes opened by an installation have this parent.
    ZControl* boxParent = nullptr;
    ZSetupFileProcessor processor;

private:
    void Execute(const ZString& value, bool restart, ZXmlItem& package, int32_t pairs);

    ZXmlItem& state_;
    ZString mainPath_;
    ZDateTime installed_;
    bool single_;
};
