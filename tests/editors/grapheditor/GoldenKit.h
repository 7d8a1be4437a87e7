#pragma once
// Pictures of whole graph editors drawn with the generated "Silver" style, compared with the
// reviewed golden PNGs beside the tests; VANDREL_UPDATE_GOLDEN=1 writes them instead.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "analyzer/graph/ZAxisRenderer.h"
#include "analyzer/graphs/ZAreasGraph.h"
#include "analyzer/graphs/ZLineGraph.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/support/GoldenPicture.h"

namespace golden {

inline void LoadSilver(ZTexturedStyle& style) {
    ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                      ZStdFileStream::OpenRead);
    style.LoadResources(in);
    style.LoadStyle(nullptr);
}

inline void Expect(ZBitmap& picture, const std::string& name) {
    ExpectGoldenPicture(picture,
                        std::string(VANDREL_SOURCE_DIR) + "/tests/editors/grapheditor/golden/" + name, name);
}

// A control as its window shows it: the style's control picture, then the content.
inline void PaintControl(ZControl& control, ZBitmap& picture, ZStyle* style) {
    picture.SetSize(control.sizeX, control.sizeY);
    picture.Fill(ZColor(0x80, 0x80, 0x84, 0xFF));
    ZDrawerUsingStyle drawer(&control, style, &picture);
    style->OnControlPlaced(&control);
    style->DrawControl(&control, drawer);
    control.PaintContent(drawer);
}

// The frequency editor of the equalizer's kind: log-frequency x axis, a dB scale on the left, a
// high-pass line at 80 Hz, a low-pass line at 12 kHz and five named areas.
struct FrequencyScene {
    using Areas = ZAreasGraphT<ZValueFrequencyLog>;
    ZGraphEditor editor;
    ZAxisRendererFrequencyLog xAxis{std::log10(20.0), std::log10(20000.0)};
    ZAxisRendererVolumedBValues yAxis{-24, 24, 6, true};
    ZLineGraphVerticalLogFrequency highPass{std::log10(80.0)};
    ZLineGraphVerticalLogFrequency lowPass{std::log10(12000.0)};
    Areas areas;

    // The editor in parent (null: one of its own).
    FrequencyScene(ZControl* parent, ZStyle* style, int32_t width, int32_t height)
        : editor(parent, ZString("Frequencies")) {
        editor.SetStyle(style);
        editor.bottomAxis = &xAxis;
        editor.leftAxis = &yAxis;
        editor.SetXFormatter(ZGraphEditor::LogFrequencyText);
        lowPass.SetFlag(ZLineGraphVerticalLogFrequency::FlagWide);
        struct Area {
            const char* name;
            double lo, hi;
            int32_t row, height;
            ZColor color;
        };
        const Area list[] = {{"Kick", 40, 120, 0, 1, ZColor(220, 60, 40, 160)},
                             {"Bass", 60, 400, 1, 1, ZColor(240, 160, 30, 160)},
                             {"Snare", 150, 5000, 2, 1, ZColor(60, 160, 220, 160)},
                             {"Voice", 200, 4000, 3, 2, ZColor(70, 190, 90, 160)},
                             {"Air", 8000, 18000, 0, 1, ZColor(160, 90, 220, 160)}};
        for (const Area& a : list) {
            auto* item = new Areas::Item();
            item->name = ZString(a.name);
            item->minimum.SetValue(std::log10(a.lo));
            item->maximum.SetValue(std::log10(a.hi));
            item->row = a.row;
            item->height = a.height;
            item->color = a.color;
            areas.items.items.Add(item);
        }
        editor.AddGraph(&highPass, false);
        editor.AddGraph(&lowPass, false);
        editor.AddGraph(&areas, false);
        editor.sizeX = width;
        editor.sizeY = height;
        editor.Place();
    }

    // The editor as its window shows it: the style's control picture, then the content.
    void Paint(ZBitmap& picture, ZStyle* style) { PaintControl(editor, picture, style); }
};

} // namespace golden
