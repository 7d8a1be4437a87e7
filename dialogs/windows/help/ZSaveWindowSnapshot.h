#pragma once
// A picture of a window as a PNG file in the snapshot folder, for the product's documentation:
// the module's name without the maker's, numbered 00 to 99, the first free number taken.

#include "core/ZString.h"

class ZControl;

// Paints the window's whole tree into one picture and writes it; a failure is shown in an error
// box. The busy pointer is shown meanwhile and lifted afterwards, also after a failure.
void ZSaveWindowSnapshot(ZControl* window);

// The folder the pictures go to; empty (the default) is the data folder's "Snapshots".
// Unfinished: the "SnapshotFolder" key of "GlobalConfiguration.xml" is to set it.
void ZSetSnapshotFolder(const ZString& folder);
ZString ZGetSnapshotFolder();
