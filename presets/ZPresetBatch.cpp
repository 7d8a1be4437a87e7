/*
 * Walks the manager's presets by index on the calling thread: load, wait, correct the gain,
 * replace. The measuring settings are made once before the loop. A ZException from any step ends
 * the run and is shown, and presets replaced until then stay replaced.
 */
#include "presets/ZPresetBatch.h"

#include "core/ZException.h"
#include "core/ZThread.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/ZProgressWindow.h"
#include "presets/ZPresetManagerBase.h"

int32_t ZPresetBatchProcessor::Run(ZControl* editor) {
    int32_t written = 0;
    try {
        plugin_.SetGainCorrectionDuration(Duration);
        plugin_.SetAutomaticGainCompensation(true);
        plugin_.InitProcessing();
        const int32_t count = manager_.ReadPresetCount();
        // The range ends at the last index: 3 presets give 0 to 2.
        ZProgressWindow progress(ZContentRef(ZTranslate("Processing presets"), 24), editor, 0, count - 1, 0, 1,
                                 1, ZString());
        progress.Show(editor);
        // Declared after progress, so it hides the window while that still exists, and before the
        // catch opens its error box.
        struct Hide {
            ZProgressWindow& window;
            ~Hide() { window.HideWindow(); }
        } hide{progress};
        // Cancel is tested between presets; one pressed during the wait takes effect after the
        // current preset is written.
        for (int32_t i = 0; i < count && !progress.IsCancelled(); ++i) {
            if (!manager_.LoadPresetByIndex(editor, i)) {
                manager_.ReadPresetCount(); // a file that became unreadable reports its error
                break;                      // one that shrank ends the batch
            }
            (sleep ? sleep : &ZThread::Sleep)(WaitMS);
            plugin_.ApplyGainCorrection();
            manager_.ReplaceCurrentPreset(editor);
            ++written;
            progress.SetProgress(i);
        }
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), 24), editor, ZString());
    }
    return written;
}
