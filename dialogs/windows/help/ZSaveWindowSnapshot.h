#pragma once
// A picture of a window as a PNG file in the snapshot folder, for the product's documentation:
// the module's name without the maker's, numbered 00 to 99, the first free number taken.

#include "core/ZString.h"

class ZControl;

// Paints the window's whole tree into one picture and writes it; a failure is shown in an error
// box. The busy pointer is shown meanwhile and lifted afterwards, also after a failure.
void ZSaveWindowSnapshot(ZControl* window);

// The folder the pictures go to: the one set here, else the "SnapshotFolder" key of
// "GlobalConfiguration.xml", else the data folder's "Snapshots". Setting the empty text goes back
// to the configuration.
void ZSetSnapshotFolder(const ZString& folder);
ZString ZGetSnapshotFolder();
