#pragma once
// The installer's update roads: the update manager, the installation of a package into an
// existing installation, and the web downloader.
// Unfinished: the web downloader is not in this build yet and fails.

#include "core/ZString.h"

class ZStream;
class ZXmlItem;

// The update manager of the installation in the current folder.
void ZRunUpdateInstaller();
// Installs the package described by item from the library data in stream.
void ZRunPackageInstaller(ZXmlItem& item, ZStream& stream);

class ZWebDownloader {
public:
    // Downloads and runs the installer a downloader definition read from stream describes.
    // Throws "The web downloader is not available in this build.".
    static void Run(ZStream& stream);
};
