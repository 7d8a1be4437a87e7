#pragma once
// The update manager of an installation: it reads "setup.state" from the current folder, asks
// the update server for the signed index, lists the updates and the optional packages, and
// downloads and installs the chosen items on a thread of its own while it shows the progress.
// Given a package item and its library data it installs that one package instead.

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/ZListBoxT.h"
#include "controls/list/ZListBoxItem.h"
#include "core/ZDateTime.h"
#include "core/ZEvent.h"
#include "core/ZList.h"
#include "core/ZString.h"
#include "core/ZThread.h"
#include "gui/ZWindow.h"
#include "installer/update/ZPackageInstallation.h"
#include "installer/update/ZUpdateServer.h"
#include "io/ZXmlItem.h"

class ZButton;
class ZLayoutSwitch;
class ZOnClickParams;
class ZPanel;
class ZProgressBar;
class ZStatic;
class ZStaticMultiLine;
class ZStream;
struct ZOnThreadNotifyParams;

class ZUpdateInstallerWindow : public ZWindow {
public:
    // A list bound to one of the window's item arrays; its rows are rebuilt from them.
    class ListBoxType : public ZListBoxT<ZList<ZListBoxItem, 2>> {
    public:
        ListBoxType(ZControl* parent, const ZString& name, std::vector<ZXmlItem*>* bound);
        ~ListBoxType() override;
        void Actualise() override;

    private:
        std::vector<ZXmlItem*>* bound_;
    };

    class ZProcessingThread : public ZThread {
    public:
        ZUpdateInstallerWindow* window = nullptr;

    protected:
        int32_t Thread() override;
    };

    // Throws "Software definition file has not been found. Please reinstall the application."
    // when "setup.state" cannot be loaded from the current folder or has no "mainpath".
    explicit ZUpdateInstallerWindow(ZXmlItem* packageItem);
    ~ZUpdateInstallerWindow() override;

    // Asks the server for the index and lists what is offered; with nothing offered, or no
    // server for this software, the user is told and the window ends with 1.
    void RequestIndex();
    void ShowSummary();
    // A close request does what "Exit" does.
    bool OnCloseRequest() override;
    // The processing thread's body.
    void ProcessAll();

    // The row text of an index item (size, time, name, description).
    static ZString RowMarkup(ZXmlItem& item);

    ZStream* packageStream = nullptr;

    ZButton* GetProcessButton() const { return process_; }
    ZButton* GetExitButton() const { return exit_; }
    ListBoxType* GetPackagesList() const { return packagesList_; }
    ListBoxType* GetUpdatesList() const { return updatesList_; }
    ZStaticMultiLine* GetSummary() const { return summary_; }
    const std::vector<ZXmlItem*>& GetUpdates() const { return updates_; }
    const std::vector<ZXmlItem*>& GetPackages() const { return packages_; }
    int32_t GetItemCount() const { return itemCount_; }
    ZXmlItem& GetInstallationLog() { return state_; }
    const ZString& GetErrorText() const { return errorText_; }
    int32_t GetInstalledCount() const { return installedCount_; }
    bool IsProcessing() const { return started_; }
    void OnProcess(ZOnClickParams* params);
    void OnExit(ZOnClickParams* params);

private:
    void OnPackageCheck(ZOnItemParams<ZListBoxItem*>* params);
    void OnProcessingFinished(ZOnThreadNotifyParams* params);
    // The end of the run: its message, then the window ends.
    void Finish();
    bool Ticked(int32_t index);

    ZButton* process_ = nullptr;
    ZButton* exit_ = nullptr;
    ZLayoutSwitch* switch_ = nullptr;
    ZPanel* settings_ = nullptr;
    ZPanel* processing_ = nullptr;
    ZStaticMultiLine* summary_ = nullptr;
    ZStaticMultiLine* processingInfo_ = nullptr;
    ZStatic* fileInfo_ = nullptr;
    ZProgressBar* totalProgress_ = nullptr;
    ZProgressBar* fileProgress_ = nullptr;
    ZString mainPath_;
    ZXmlItem state_;
    ZDateTime installedTime_;
    ZXmlItem index_;
    ZUpdateServer server_;
    std::vector<ZXmlItem*> updates_;
    std::vector<ZXmlItem*> packages_;
    int32_t itemCount_ = 0;
    int32_t installedCount_ = 0;
    ZXmlItem* packageItem_ = nullptr;
    ListBoxType* updatesList_ = nullptr;
    ListBoxType* packagesList_ = nullptr;
    std::unique_ptr<ZPackageInstallation> installation_;
    ZString errorText_;
    bool started_ = false;
    bool stopRequested_ = false;
    // The Exit question or its notice is open; the run's end then waits for them.
    bool asking_ = false;
    bool finishPending_ = false;
    ZProcessingThread thread_;
};
