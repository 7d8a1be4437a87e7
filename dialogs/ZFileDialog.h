#pragma once
// The file dialog: a modal window in which the user picks a file to open or names one to save,
// among the files that one of its filters lets through.
//
// Unfinished: the dialog window (file selector, name edit, filter list) comes with the file
// selection controls; until then ShowModal takes its answer from ZDialogScript (confirmed with a
// path, or cancelled) and records the dialog shown.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/ZString.h"
#include "gui/ZControl.h"

class ZFileFilter;

class ZFileDialog : public ZControl {
public:
    enum Mode : int32_t { Open = 0, Save = 1 };
    // A filter: its description and the extension it lets through (without the dot).
    using Filter = std::pair<ZString, ZString>;

    // The path a save dialog answers for the typed name under the chosen filter: with exactly
    // one extension in the filter it is added, unless the name already ends with it (letter
    // case aside); an empty name stays empty, so nothing is chosen.
    static ZString ComposeSavePath(const ZString& typed, const ZFileFilter* chosen);

    ZFileDialog(ZControl* owner, const ZString& name, Mode mode, const ZString& caption,
                const std::vector<Filter>& filters);

    // 1 (ok) when the user confirmed a file, 2 (cancel) otherwise.
    int32_t ShowModal(ZControl* owner) override;
    // The chosen file (empty until confirmed).
    const ZString& GetPath() const { return path_; }
    Mode GetMode() const { return mode_; }
    const std::vector<Filter>& GetFilters() const { return filters_; }

private:
    Mode mode_;
    std::vector<Filter> filters_;
    ZString path_;
};
