#pragma once
// The installer's update roads: the update manager, the installation of a package into an
// existing installation, and the web downloader.

#include "core/ZString.h"

class ZStream;
class ZXmlItem;

// The update manager of the installation in the current folder.
void ZRunUpdateInstaller();
// Installs the package described by item from the library data in stream.
void ZRunPackageInstaller(ZXmlItem& item, ZStream& stream);

class ZWebDownloader {
public:
    // Downloads the installer a downloader definition read from stream describes, part by
    // verified part, into the folder named like the program without its extension (on this
    // platform, whose programs have none, the program's name with ".download"), and offers to
    // start it once its signed digest matches. Failures are shown; a definition that cannot be
    // read throws.
    static void Run(ZStream& stream);
    // The same into the given folder.
    static void Run(ZStream& stream, const ZString& folder);
};
