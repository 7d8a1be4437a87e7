#pragma once
// Marks an object as storable in presets; it adds no data and no operations. The presets manager
// of the object's class (ZPresetManagerT) calls the preset slots the class has of its own: a
// preset's name, saving and loading it (the MIDI settings window's controller set, for one).
struct ZPresetBase {};
