/*
 * Builds a complete equalizer graph with fixed contents, ready to be painted, and undoes its
 * global and editor links on destruction. BuiltinModule swaps the global module pointer, so
 * whatever looks up resources through that pointer has to run within its lifetime. EqualizerScene
 * first links editor, axes and processor by address, then sets the bands, applies the settings,
 * adds the areas and finally lays the editor out. The linked objects are members of one struct, so
 * the addresses stay valid as long as the scene does.
 */
#pragma once
// The equalizer's graph editor as the product shows it, drawn with the generated "Silver" style:
// the response of three enabled bands at 48 kHz, all six band points with the built-in point
// images, and two named areas; the module's resources are the plug-in's built-in block.

#include <cmath>

#include "apps/plugin/ZBuiltinResources.h"
#include "core/module/ZModule.h"
#include "equalizer/engine/TorvaneBandImages.h"
#include "equalizer/engine/TorvaneProcessor.h"
#include "equalizer/filters/ZAudioFilters.h"
#include "io/ZMemoryStream.h"
#include "tests/editors/grapheditor/GoldenKit.h"

// Makes the built-in block the module's resources while it lives.
struct BuiltinModule {
    ZModule module;
    // Read from the global before the constructor body overwrites it, which lets nested instances
    // unwind in reverse order.
    ZModule* previous = ZModuleInstance;
    BuiltinModule() {
        ZMemoryStream stream;
        stream.Attach(const_cast<uint8_t*>(ZBuiltinResourceBlock), ZBuiltinResourceBlockSize);
        module.GetResources().LoadFromMemoryStream(stream);
        // Switched after the resources are loaded and before the point images are, so the image
        // load runs with this module current.
        ZModuleInstance = &module;
        ZLoadBandPointImages();
    }
    ~BuiltinModule() { ZModuleInstance = previous; }
};

struct EqualizerScene {
    using Areas = ZAreasGraphT<ZValueFrequencyLog>;
    ZGraphEditor editor;
    // The axis counts in log10 Hz, the unit of the bands' x: 20 Hz is about 1.301, 20 kHz about
    // 4.301.
    ZAxisRendererFrequencyLog xAxis{std::log10(20.0), std::log10(20000.0)};
    ZAxisRendererVolumedBValues yAxis{-24, 24, 6, true};
    TorvaneProcessor engine{true};

    EqualizerScene(ZControl* parent, ZStyle* style, int32_t width, int32_t height)
        : editor(parent, ZString("Equalizer")) {
        editor.SetStyle(style);
        editor.bottomAxis = &xAxis;
        editor.leftAxis = &yAxis;
        engine.AttachGraphs(editor);
        struct Band {
            int32_t index;
            double hz, db;
            int32_t type;
            bool on;
        };
        // Indexes count from 0 and hz is stored as its log10, so 400 Hz becomes x = 2.602 on the
        // third band.
        const Band bands[] = {{0, 60, 6, ZAudioFilters::LowShelf, true},
                              {2, 400, -8, ZAudioFilters::Peak, true},
                              {4, 3000, 9, ZAudioFilters::Peak, true},
                              {5, 12000, 0, ZAudioFilters::HighShelf, false}};
        for (const Band& b : bands) {
            TorvaneBase::BandPoint& p = engine.GetBand(b.index);
            p.x = std::log10(b.hz);
            p.y = b.db;
            p.type = b.type;
            p.enabled = b.on ? 1 : 0;
        }
        // Bands 1 and 3 are missing from the table and would otherwise keep the processor's own
        // defaults.
        engine.GetBand(3).enabled = 0;
        engine.GetBand(1).enabled = 0;
        // A normalised width, not the Q factor itself.
        engine.GetBand(2).q = 0.4;
        engine.ApplySettings(TorvaneBase::Settings{48000, 1, 0});
        const struct {
            const char* name;
            double lo, hi;
            int32_t row;
            ZColor color;
        } list[] = {{"Bass", 40, 250, 0, ZColor(240, 160, 30, 120)},
                    {"Voice", 200, 4000, 1, ZColor(70, 190, 90, 120)}};
        // Limits are log10 Hz too: Bass runs from 1.602 to 2.398. The areas overlap between 200
        // and 250 Hz, hence the separate rows.
        for (const auto& a : list) {
            auto* item = new Areas::Item();
            item->name = ZString(a.name);
            item->minimum.SetValue(std::log10(a.lo));
            item->maximum.SetValue(std::log10(a.hi));
            item->row = a.row;
            item->color = a.color;
            // The list receives the raw pointer; nothing here deletes it.
            engine.areasGraph.items.items.Add(item);
        }
        editor.sizeX = width;
        editor.sizeY = height;
        editor.Place();
    }
    // Runs while editor and engine both still exist, as members are destroyed after this body.
    ~EqualizerScene() { engine.ClearEditorControls(); }
};
