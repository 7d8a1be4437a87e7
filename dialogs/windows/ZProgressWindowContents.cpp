// The progress window's controls: the dark header with the caption, an info line and a bar per
// level, the statistics beside the notice picture, and the Cancel button.

#include "dialogs/windows/ZProgressWindowContents.h"

#include "controls/ZButton.h"
#include "controls/ZPanelGradient.h"
#include "controls/ZProgressBar.h"
#include "controls/ZStatic.h"
#include "core/ZTranslate.h"
#include "dialogs/ZProgressWindow.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"

namespace {

// Keeps pointers to the controls it creates in the window, so that progress updates reach them
// directly. The rows of all levels are created once; a change in the number of levels only shows
// or hides them and fits the window again.
class ProgressContents : public ZProgressWindowContents {
public:
    ProgressContents(ZProgressWindow& window, ZControl* owner, bool showCancel) : window_(window) {
        window.SetCaptionButtons(ZControl::MinimizeButton);
        window.SetUpWindow(owner, window.GetCaption(), 0, {0, 0}, {1, 1}, false);
        window.resizableX = window.resizableY = false;
        // Escape must not close the window; the Cancel button reports to the window's own handler
        // instead.
        window.closeOnEscape = false;
        window.autoSaveState = false;
        window.autoDetectMinimalSize = true;
        window.SetCaptionType(0);

        // The header takes the caption as it is now, so the window needs its caption before the
        // contents are built.
        auto* header =
            new ZPanelGradientBlack(&window, ZString("gradient"), ZContentRef(window.GetCaption(), 24));
        header->fontIndex = 6;
        (new ZLayoutTop(&window))->AddControl(header);
        new ZLayoutOccupyBorder(&window, 8, 8, 8, 8);

        ZContentRef cancelContent(ZTranslate("Cancel"), ZContentIcon{28}, ZContentData::ImageLeft);
        cancelContent.Detach().space = 1;
        cancel = new ZButton(&window, ZString("cancel"));
        cancel->SetContentQuiet(cancelContent);
        cancel->onLeftClick.AddHandler(&window, &ZProgressWindow::OnCancelClick);
        // The button is created even when it is not shown, so "cancel" is set after construction
        // in either case.
        cancel->SetVisible(showCancel);
        (new ZLayoutBottom(&window))->AddControl(cancel);

        // The container keeps the picture and both statistics texts together as one block of the
        // window's layout.
        auto* container = new ZContainer(&window, ZString("StatisticsContainer"), false);
        (new ZLayoutBottom(&window))->AddControl(container);
        auto* picture = new ZStatic(container, ZString("image"), ZContentRef(ZContentStdBitmap{2}, 0), false);
        (new ZLayoutLeft(container))->AddControl(picture);
        auto* row = new ZLayoutHorizontal(container);
        // Three empty lines until the first statistics, so the window is measured with room for
        // the elapsed, estimated and remaining lines.
        statistics = new ZStatic(container, ZString("Statistics"), ZContentRef(ZString("\n\n"), 8));
        // A least width keeps room for the statistics while the texts are still empty.
        statistics->minClientSizeX = 250;
        custom = new ZStatic(container, ZString("CustomStatistics"), ZContentRef(ZString(), 8));
        row->AddControl(statistics);
        row->AddControl(custom);
        container->SetVisible(true);

        auto* column = new ZLayoutVertical(&window);
        // The column takes each info line directly followed by its bar, so a level's text stands
        // above its own bar. The bars take their range from the window here, so it has to be set
        // before.
        for (int32_t level = 0; level < ZProgressWindow::MaxLevels; ++level) {
            ZStatic* info = new ZStatic(&window, ZString("info"), ZContentRef(ZString(), 24));
            info->layoutRatioX = info->layoutRatioY = 100;
            info->layoutBorderX = info->layoutBorderY = 10;
            info->minClientSizeY = 40;
            auto* bar =
                new ZProgressBar(&window, ZString("progress"), window.GetMinimum(), window.GetMaximum());
            bar->layoutBorderX = bar->layoutBorderY = 3;
            column->AddControl(info);
            column->AddControl(bar);
            infos[level] = info;
            bars[level] = bar;
        }
        // Every control measures itself, so the window opens at the size its levels need.
        ZFitDialogToContent(window, true);
        // Set after the first fit: until then ShowLevels changes visibility only and does not
        // measure a half-built window.
        built_ = true;
    }

    // Levels below the count are shown: 2 shows levels 0 and 1, 0 hides them all, and a count
    // above MaxLevels shows every level.
    void ShowLevels(int32_t count) override {
        for (int32_t level = 0; level < ZProgressWindow::MaxLevels; ++level) {
            infos[level]->SetVisible(level < count);
            bars[level]->SetVisible(level < count);
        }
        // The window is measured again with the levels it shows.
        window_.minimalSizesDetected = false;
        if (built_) ZFitDialogToContent(window_, true);
    }
    // The level indexes the array directly here and in SetBar, so it must lie between 0 and
    // MaxLevels - 1.
    void SetInfo(int32_t level, const ZContentRef& info) override { infos[level]->SetContent(info); }
    void SetBar(int32_t level, double value) override { bars[level]->SetValue(value); }
    // An empty customText leaves the second text as it stands, while the first is replaced on each
    // call.
    void SetStatistics(const ZString& text, const ZString& customText) override {
        statistics->SetContent(ZContentRef(text, 8));
        if (!customText.IsEmpty()) custom->SetContent(ZContentRef(customText, 8));
    }

    // The constructor fills both arrays for every level, which is why the methods use the entries
    // without a null check.
    ZStatic* infos[ZProgressWindow::MaxLevels] = {};
    ZProgressBar* bars[ZProgressWindow::MaxLevels] = {};
    ZButton* cancel = nullptr;
    ZStatic* statistics = nullptr;
    ZStatic* custom = nullptr;

private:
    // A reference, so the window has to outlive this object.
    ZProgressWindow& window_;
    bool built_ = false;
};

// The object comes from new and is not kept here, so the caller receives the only pointer this
// function has to it.
ZProgressWindowContents* BuildProgressContents(ZProgressWindow& window, ZControl* owner, bool showCancel) {
    return new ProgressContents(window, owner, showCancel);
}

} // namespace

void ZInstallProgressWindowContents() {
    ZSetProgressWindowBuilder(&BuildProgressContents);
}
