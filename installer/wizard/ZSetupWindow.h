#pragma once
// The installer's wizard: one modal top-level window showing the pages of an installation one at
// a time, with "< Previous", "Next >" and "Exit" at its bottom. Built over the opened setup
// definition (the library's root item "install"), shown modally and destroyed by the caller.
// The modal result is 1 when the page chain runs past its end, 2 when the wizard is closed with
// "Exit" on an end page.

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "gui/ZControl.h"
#include "installer/ZSetupRollback.h"
#include "installer/system/ZSetupPathMacros.h"

class ZButton;
class ZLargeResourceLibrary;
class ZLayoutSwitch;
class ZOnClickParams;
class ZSetupPage;
class ZXmlItem;

class ZSetupWindow : public ZControl {
public:
    // Builds the window and its pages and activates the first page. Throws the required-attribute
    // error when the definition has no "name".
    explicit ZSetupWindow(ZLargeResourceLibrary& library);
    ~ZSetupWindow() override;

    ZLargeResourceLibrary& GetDefinition() const { return library_; }
    const ZString& GetProductName() const { return productName_; }
    const ZArray<ZSetupPage*>& GetPages() const { return pages_; }
    ZSetupPage* GetCurrentPage() const { return current_; }
    ZSetupPage* GetErrorPage() const { return errorPage_; }
    ZSetupPage* GetAbortPage() const { return abortPage_; }
    ZButton* GetExitButton() const { return exit_; }
    ZButton* GetNextButton() const { return next_; }
    ZButton* GetPreviousButton() const { return previous_; }
    ZLayoutSwitch* GetSwitch() const { return switch_; }
    ZBitmap& GetTopImage() { return topImage_; }
    ZBitmap& GetLeftImage() { return leftImage_; }

    // The installation's path macros.
    void ResolvePathMacros();
    void AddPathMacro(const ZString& name, const ZString& value);
    ZString ExpandPath(const ZString& path) const;
    ZSetupPathMacros& GetPathMacros() { return macros_; }

    // A close request from the system does what "Exit" does on the current page, and nothing
    // where "Exit" is hidden; the window itself never closes that way (only through EndModal).
    bool OnCloseRequest() override;

    // Used by the pages.
    void SetCurrentPage(ZSetupPage* page) { current_ = page; }

    ZString configuration;      // the chosen configuration's identifier
    ZString installedSetupPath; // written by the install thread
    int32_t setupValue = 1;     // the configuration's "setup"
    int32_t administratorRights = 0;
    int32_t x64 = 0; // the configuration's "x64"
    // The remembered folders the directory page wrote: an install run that fails takes them back
    // with its own changes; otherwise they stay.
    ZSetupRollback rememberedPaths;
    bool rememberedPathsNoted = false;

private:
    void OnPreviousButton(ZOnClickParams* params);
    void OnNextButton(ZOnClickParams* params);
    void OnExitButton(ZOnClickParams* params);
    void FindOlderProducts();
    // The library file of the root's sub-item read as a TGA image; false without the item.
    bool LoadImage(const char* itemName, ZBitmap& bitmap);
    void AddPage(ZSetupPage* page);

    ZLargeResourceLibrary& library_;
    ZString productName_;
    ZBitmap topImage_;
    ZBitmap leftImage_;
    ZArray<ZSetupPage*> pages_;
    ZButton* exit_ = nullptr;
    ZButton* next_ = nullptr;
    ZButton* previous_ = nullptr;
    ZSetupPage* errorPage_ = nullptr;
    ZSetupPage* abortPage_ = nullptr;
    ZSetupPage* current_ = nullptr;
    ZLayoutSwitch* switch_ = nullptr;
    ZSetupPathMacros macros_;
};
