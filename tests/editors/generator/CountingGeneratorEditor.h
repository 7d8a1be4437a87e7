#pragma once
// A signal generator editor over a default generator of its own that counts the actualisations
// the host parameters and the shell ask of it.

#include "editors/generator/ZSignalGeneratorEditor.h"
#include "shell/ZSignalGenerator.h"

struct CountingGeneratorEditor : ZSignalGeneratorEditor {
    CountingGeneratorEditor()
        : ZSignalGeneratorEditor(nullptr, ZString("editor"), ZBoundValue<ZSignalGenerator>()) {}
    void Actualise() override {
        ++actualiseCalls;
        ZSignalGeneratorEditor::Actualise();
    }
    int32_t actualiseCalls = 0;
};
