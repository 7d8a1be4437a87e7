#pragma once
// The installation folders: one row per "directory" of the definition with its label, path
// field, "Browse" button and description. Entering proposes defaults (a remembered folder, the
// definition's default or one of its alternatives), rows no ticked component uses are disabled
// and the page is skipped when none is used. Leaving writes the paths into the definition and
// remembers them in "DefaultPaths.xml" of the user's data folder.

#include <cstdint>
#include <map>
#include <vector>

#include "core/ZString.h"
#include "installer/wizard/ZSetupPage.h"

class ZButton;
class ZDirectoryDialog;
class ZEdit;
class ZOnClickParams;
class ZStaticHeader;
class ZXmlItem;

class ZDirectorySetupPage : public ZSetupPage {
public:
    ZDirectorySetupPage(ZSetupWindow* window, const ZString& name);

    // Fills the fields with their defaults, then skips the page when no row is used.
    bool OnEnter(int32_t direction) override;
    // Stores the paths; always true.
    bool OnNext() override;
    // Enables the rows the enabled components use; true when none is used.
    virtual bool UpdateDirectories();

    static ZString GetDefaultPathsFile();
    void LoadDefaultPaths();
    // The browse button's click: the folder chooser over the row's field.
    void OnBrowse(ZOnClickParams* params);
    // The path a chosen folder gives a field: the field's last folder name is kept at the end
    // unless the chosen folder already ends in it.
    static ZString BrowseResult(const ZString& field, const ZString& chosen);

    struct Row {
        ZXmlItem* item = nullptr;
        ZEdit* field = nullptr;
        ZButton* browse = nullptr;
    };
    const std::vector<Row>& GetRows() const { return rows_; }
    // The folder chooser while it is shown, else null.
    ZDirectoryDialog* GetShownDialog() const { return shownDialog_; }

private:
    // The "id" under which a row is remembered: with "64" for a 64-bit installation.
    ZString RememberedId(const ZXmlItem& item) const;

    ZStaticHeader* header_ = nullptr;
    std::vector<Row> rows_;
    ZDirectoryDialog* shownDialog_ = nullptr;
};
