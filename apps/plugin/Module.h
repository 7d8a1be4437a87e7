#pragma once
// The plug-in's module class: a ZWindowsModule whose help texts live in "DocEffects" and which
// lists the extra documentation files of the documentation generator.

#include "core/module/ZWindowsModule.h"

class Module : public ZWindowsModule {
public:
    // The operation that sets a module's display name.
    using DisplayNameOperation = int32_t (*)(Module& module);

    // Installs GetDisplayName as the module's display-name operation and runs it.
    Module();

    // Stores "Orvanel Vandrel" (the maker, a blank, the product) as the module's display name; 0.
    static int32_t GetDisplayName(Module& module);

    // The extra documentation files, in the documentation folder under the global data path, in
    // the order the generator uses them: equalizer, LFO, multiparameter, MIDI.
    static constexpr const char* DocumentationInsertFiles[4] = {"InsertEqualizer.txt", "InsertLFO.txt",
                                                                "InsertMultiParameter.txt", "InsertMIDI.txt"};

    // Documentation folder "DocEffects", ZControlDefaultFlag = 1, ZWindowsModule::Initialize, then
    // the four documentation files appended to ZDocumentationInserts.
    void Initialize() override;

    DisplayNameOperation displayNameOperation = nullptr;
    ZString displayName;
};

// The plug-in's module factory (installed at load by the plug-in's start-up, see ZPluginStartup.cpp).
ZModule* ZCreatePluginModule();
