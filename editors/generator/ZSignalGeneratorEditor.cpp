#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZLock.h"
#include "core/ZTranslate.h"
#include "editors/ZObjectEditors.h"
#include "gui/ZControl.h"
#include "shell/ZSignalGenerator.h"
#include "values/ZFormatUnits.h"

void ZSignalGeneratorEditor::OnTrackersChange(ZOnNotifyParams*) {
    if (!generator) return;
    {
        // The audio thread copies the settings under the same lock.
        ZSynchronizerGuard guard(generator->lock);
        generator->shape = trackerValues[ShapeTracker];
        generator->customMorph = trackerValues[EnvelopeDepthTracker];
        generator->stepAmount = trackerValues[StepDepthTracker];
        generator->smoothness = trackerValues[SmoothnessTracker];
    }
    GeneratorChanged();
}

void ZSignalGeneratorEditor::OnGraphChange(ZOnNotifyParams*) {
    if (generator) GeneratorChanged();
}

void ZSignalGeneratorEditor::OnSignalTypeMenu(int32_t id) {
    if (!generator || id < 0) return;
    if (id == MenuPresets) {
        generator->presets.ShowPresetWindow(parentControl);
    } else if (id == MenuRandomize) {
        generator->presets.RandomizeUsingPresets();
    } else if (id < MenuPresets) {
        // The menu's types are the generator's shapes: the id is the shape's index.
        if (signalType && *signalType != id) *signalType = id;
        if (typeSelector) typeSelector->Actualise();
        {
            ZSynchronizerGuard guard(generator->lock);
            generator->shape = id;
        }
        GeneratorChanged();
    }
}

void ZSignalGeneratorEditor::OnRandomizeHarmonics() {
    if (!generator) return;
    const double amount = (ZControl::GetMouseKeysState() & ZControl::Ctrl) ? 0.1 : 1.0;
    {
        // The audio thread reads the settings under the same lock; the generation takes it
        // only to read them and to write its results.
        ZSynchronizerGuard guard(generator->lock);
        generator->RandomizeHarmonics(amount);
    }
    generator->GenerateHarmonics();
    ZOnNotifyParams params;
    params.sender = this;
    harmonicsSettingsChanged.Post(&ZGlobalEventProcessor, params);
    GeneratorChanged();
}

int32_t ZSignalGeneratorEditor::ParseShapeType(const ZString& text) {
    for (int32_t i = 0; i < ZSignalGenerator::ShapeCount; ++i)
        if (ZString::CompareNoCase(ZSignalGenerator::GetShapeName(i), text) == 0) return i;
    ZThrow(ZFormat(ZTranslate("Invalid caption type identifier to parse ({0}).")).Arg(text).ToString());
}

void ZSignalGeneratorEditor::GeneratorChanged() {
    generator->UpdateWaveTable();
    RefreshView();
    ZOnNotifyParams params;
    params.sender = this;
    generatorChanged.Post(&ZGlobalEventProcessor, params);
}

ZString ZSignalGeneratorEditor::ShapeText(ZSignalGeneratorEditor& editor, double value) {
    return ZFormatSignalGeneratorShape(editor.generator ? editor.generator->shape : value);
}
