#pragma once
// The file dialog: a modal window in which the user picks a file to open or names one to save,
// among the files that one of its filters lets through, below a root folder the user cannot
// leave. The caller may preset a folder and a file name (fixed ones win over the remembered
// state), shows it with ShowModal and, on 1, reads GetSelectedPath.
//
// The window itself is built from the standard controls (dialogs/windows) and shown when a
// display is up; without one ShowModal takes its answer from ZDialogScript (confirmed with a
// path, or cancelled) and records the dialog shown.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/ZFileFilter.h"
#include "core/ZString.h"
#include "dialogs/ZDialogScript.h"
#include "gui/ZControl.h"

class ZFileDialog : public ZControl {
public:
    enum Mode : int32_t { Open = 0, Save = 1 };
    enum : uint16_t { StandardOptions = 0x76, ListOnly = 0x80 };
    // A filter: its description and its extensions (";"-separated, without the dot).
    using Filter = std::pair<ZString, ZString>;
    // Shows the dialog on a display: -1 when none is up (the script answers then), else the
    // modal result with the chosen path.
    using Window = int32_t (*)(ZFileDialog& dialog, ZControl* owner, ZString& path);

    // The path a save dialog answers for the typed name under the chosen filter: with exactly
    // one extension in the filter it is added, unless the name already ends with it (letter
    // case aside); an empty name stays empty, so nothing is chosen.
    static ZString ComposeSavePath(const ZString& typed, const ZFileFilter* chosen);
    // "HTM files (htm)": the description and the extensions joined by ";", or the description
    // alone for a filter without extensions.
    static ZString GetFilterText(const ZFileFilter& filter);
    static void SetWindow(Window window);
    // The dialog as the script records it: name, caption, mode and filters.
    ZDialogScript::FileDialogShown DescribeForScript() const;

    // The dialog "name" (its window state file "{name}.winstate") over the caller's filters
    // (borrowed; null or empty: every file) below rootPath ("" for the whole file system).
    ZFileDialog(const ZString& name, bool save, const ZString& caption, const ZFileFilterList* filters,
                const ZString& rootPath = ZString(), uint16_t options = StandardOptions);
    // The same with the filters as pairs, copied into a list the dialog owns.
    ZFileDialog(ZControl* owner, const ZString& name, Mode mode, const ZString& caption,
                const std::vector<Filter>& filters);
    ~ZFileDialog() override;
    ZFileDialog(const ZFileDialog&) = delete;
    ZFileDialog& operator=(const ZFileDialog&) = delete;

    // Presets for the window: a folder relative to the root and a file name; fixed ones are not
    // replaced by the remembered state.
    void SetPath(const ZString& relativePath, bool fixed);
    void SetFileName(const ZString& fileName, bool fixed);

    // 1 (ok) when the user confirmed a file, 2 (cancel) otherwise.
    int32_t ShowModal(ZControl* owner) override;
    // The chosen file's full path (empty until confirmed).
    const ZString& GetSelectedPath() const { return path_; }
    const ZString& GetPath() const { return path_; }
    Mode GetMode() const { return save ? Save : Open; }
    const ZFileFilterList* GetFilters() const { return filters; }

    bool save = false;
    const ZFileFilterList* filters = nullptr;
    ZString rootPath;
    uint16_t options = StandardOptions;
    ZString presetPath;
    bool pathPreset = false;
    bool pathFixed = false;
    ZString presetFileName;
    bool fileNamePreset = false;
    bool fileNameFixed = false;

private:
    ZFileFilterList* ownFilters_ = nullptr;
    ZString path_;
};
