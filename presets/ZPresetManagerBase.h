#pragma once
// The preset manager of one editable object: the managed object, the presets file of its kind,
// the preset window that shows that file, the index of the preset last loaded, the change event
// and the settings of the online exchange.
//
// Everything the manager does lives here, once for every managed kind; ZPresetManagerT binds a
// kind's save and load hooks (ZPresetKind) and gives typed access to the object. A manager used
// without a kind (a bare ZPresetManagerBase) keeps its name and index; its preset operations that
// need the object throw "Service "{0}" is not implemented.".
//
// Presets files are read afresh by every operation, or, while a preset window holds the file's
// document open, through that shared document (ZPresetDocument), so no writer loses another's
// changes. All operations run on the GUI thread; the manager takes no lock of its own.

#include <cstdint>
#include <memory>

#include "core/ZDateTime.h"
#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZContentRef.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "plugin/ZPlugin.h"

class ZCaptionButton;
class ZControl;
class ZPresetDocument;
class ZPresetManagerBase;

// What a manager calls of its managed kind.
struct ZPresetKind {
    // Writes the object's current state into an empty preset item; with noPrompt false a kind with
    // a name prompt asks first (AddPresetWithPrompt) and answers false when the user cancels.
    bool (*save)(ZPresetManagerBase& manager, ZXmlItem& item, int32_t count, ZControl* parent,
                 bool noPrompt) = nullptr;
    // Applies a plain preset item; true when the object changed.
    bool (*load)(ZPresetManagerBase& manager, ZXmlItem& item, ZControl* context) = nullptr;
    // The managed object as the change event's sender; null when it is no ZObject.
    ZObject* (*object)(ZPresetManagerBase& manager) = nullptr;
    // Fills the row shown for a preset in the preset menu and the preset window (its name, or a
    // preview for the kinds whose presets carry none); true when the content was filled. Null:
    // the preset's name (GetPresetName).
    bool (*content)(ZPresetManagerBase& manager, ZXmlItem& item, ZContentRef& content,
                    ZControl* control) = nullptr;
    // Kinds whose loads always count as a change, whatever the hook answers.
    bool loadAlwaysChanges = false;
};

class ZPresetManagerBase : public ZEventTarget, public ZPresetRandomizer {
public:
    // The largest "ExchangeIndex" taken from a server or kept on the root.
    static constexpr int32_t ExchangeIndexLimit = 2147483646;
    // The most bytes a preset body, an exchange reply or its inflated document may take.
    static constexpr int64_t MaxDataBytes = int64_t(64) * 1024 * 1024;
    // The most element levels of a received presets document.
    static constexpr int32_t MaxReceivedLevels = 64;

    ZPresetManagerBase() = default;
    // Deletes the preset window when the manager owns it.
    ~ZPresetManagerBase() override;
    ZPresetManagerBase(const ZPresetManagerBase&) = delete;
    ZPresetManagerBase& operator=(const ZPresetManagerBase&) = delete;

    // ---- the manager ----------------------------------------------------------------------------

    // "CurrentPresetIndex" of the archive's item (decimal); a missing attribute keeps the index.
    void StoreCurrentPresetIndex(const ZStoreArchive& archive);
    // Names a new preset: true at once with noPrompt; otherwise prompts with "Preset " and count + 1
    // until a non-empty name is confirmed (stored as "name" exactly as entered) or the prompt is
    // cancelled (false, item untouched).
    bool AddPresetWithPrompt(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
    // The text shown for a preset: false without "name" (content untouched), "Unnamed preset" for an
    // empty one, else the name; font 24.
    static bool GetPresetName(ZXmlItem& item, ZContentRef& content);
    // The row of a preset through the kind's content hook (the name for kinds without one).
    bool FillPresetContent(ZXmlItem& item, ZContentRef& content, ZControl* control);

    // ---- the presets file -------------------------------------------------------------------------

    // Name followed by "presets.xml" in the maker's folder of the application data, after merging a
    // waiting incoming file of the same name from the folder above (which is then deleted). A merge
    // that fails leaves the incoming file for the next call.
    ZString GetPresetsFileName();
    // The root name of a presets file this manager creates: Name followed by "presets".
    ZString GetRootName() const { return name + "presets"; }
    // Plain presets below root become compressed; the count, or 0 when a nameless preset stopped the
    // pass (those before it stay compressed).
    static int32_t CompressPresetItems(ZXmlItem& root);
    // Sets "ExchangeIndex" to value on the presets of element and its folders (all, or only those
    // without one); the count set.
    static int32_t NumberPresetsForExchange(ZXmlItem& element, bool all, const ZString& value);
    // out becomes the plain form of a stored preset (a compressed body decoded, zlib or plain XML).
    static void GetPresetContent(const ZXmlItem& preset, ZXmlItem& out);
    // Appends a preset of the object's current state at the end of the top level (the kind's save
    // hook names it). False when the name prompt was cancelled; the file is then unchanged.
    bool AddNewPreset();
    // Overwrites the preset at the current index with the object's current state, keeping only its
    // "name" and "ExchangeIndex". False when the index lies outside the presets.
    bool ReplaceCurrentPreset(ZControl* context);
    // The number of presets; 0 for a missing or unreadable file.
    int32_t CountPresets();
    // The same, throwing the reader's error for a file that exists but cannot be read.
    int32_t ReadPresetCount();

    // ---- loading and navigation -------------------------------------------------------------------

    // Applies one stored preset through the load hook; on a change posts the change event and
    // refreshes the refresh control. The hook's result.
    bool LoadPresetItem(ZXmlItem& preset, ZControl* context);
    // The preset offset places from the current one, wrapping around. False without presets.
    bool LoadPresetByOffset(ZControl* context, int32_t offset);
    // The preset at a position of the preset order; false outside.
    bool LoadPresetByIndex(ZControl* context, int32_t index);
    // A preset drawn from the shared random state; false without presets.
    bool LoadRandomPreset(ZControl* context);

    // ---- the randomizer ---------------------------------------------------------------------------

    // Blends presets of the "Randomizer" or "Randomizer Multi" folder (or of the whole file) into
    // new settings and applies them; 0 when nothing was applied, else the pool's size (or its square
    // in the multi mode).
    int32_t RandomizeUsingPresets() override;

    // What a preset window does when it opens: takes the shared document of the presets file
    // (throwing when the file cannot be read), compresses its plain presets (saving when any was
    // compressed) and, when this manager exchanges and the exchange is due, runs it (a failure of
    // the exchange is ignored; its presets arrive in the shared document).
    std::shared_ptr<ZPresetDocument> OpenWindowDocument(ZControl* parent);

    // ---- the preset bar, the preset window and the preset menu ----------------------------------

    // The Presets caption button ("presetbutton"), with a caption also "presetprevious" and
    // "presetnext", added to the parent's caption buttons (the parent owns them) with this
    // manager as the clicks' target; the last one ends the group. The Presets button.
    ZCaptionButton* AddPresetsButtons(ZControl* parent, bool withCaption, bool menuOnClick);
    // The "Random" caption button, ending its group.
    void AddRandomButton(ZControl* parent);
    // Ctrl held: a random preset; otherwise the preset window over the clicked control.
    void OnPresetsButtonClick(ZOnItemParams<ZCaptionButton*>* click);
    // The preset menu over the clicked control; "Edit" (or a presets file that cannot be read)
    // opens the preset window.
    void OnPresetsButtonMenu(ZOnItemParams<ZCaptionButton*>* click);
    void OnPreviousPresetClick(ZOnItemParams<ZCaptionButton*>* click);
    void OnNextPresetClick(ZOnItemParams<ZCaptionButton*>* click);
    void OnRandomClick(ZOnItemParams<ZCaptionButton*>* click);
    // Opens a new preset window over the parent, replacing the one the manager owns; a window
    // that cannot be built (the presets file cannot be read) throws and the old one stays.
    void ShowPresetWindow(ZControl* parent);
    // Runs the menu of the top-level presets with "Add", "Edit" and "Close" modally over the
    // parent and carries out the choice. True for "Edit" and when the presets file cannot be
    // read; false otherwise.
    bool ShowPresetMenu(ZControl* parent, const ZString& editDescription, const ZString& closeDescription);

    // ---- the online exchange ----------------------------------------------------------------------

    // Receives the server's new presets into the presets file and sends the user's own ones not yet
    // exchanged; the number of presets added. Throws "Could not access the preset exchange server."
    // when the address is empty or the server fails.
    int32_t PerformOnlineExchange(const ZString& address, ZControl* parent);
    // Whether the automatic exchange is due for a presets root: no "LastOnlineExchange", one that
    // cannot be read, or one more than periodDays x 86400 seconds before now.
    static bool IsOnlineExchangeDue(ZXmlItem& root, int32_t periodDays, const ZDateTime& now);
    // The exchange address of the configuration: "http://" + the "OnlinePresetExchangeHost" of
    // "ZPluginConfiguration.xml" (a host name or address with an optional ":port") +
    // "/zonlinepresetexchange.php"; empty when no usable host is set.
    static ZString GetConfiguredExchangeAddress();
    // The configuration's "OnlinePresetExchange" (default 0) is not 0.
    static bool IsOnlineExchangeEnabled();

    ZString name;
    void* owner = nullptr;              // the managed object, not owned
    ZControl* refreshControl = nullptr; // refreshed after every successful load, not owned
    ZString exchangeAddress;            // empty: this manager never exchanges
    int32_t exchangePeriod = 7;         // days
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> changeEvent; // posted after every applied preset
    int32_t currentPresetIndex = 0;    // the preset last loaded or selected; -1: none
    ZControl* window = nullptr;        // the preset window, when one is open
    bool ownsWindow = true;            // the window dies with the manager
    const ZPresetKind* kind = nullptr; // the managed kind's hooks, set by ZPresetManagerT

protected:
    friend class ZPresetWindowBase; // its commands call the kind's hooks
    bool CallSave(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
    bool CallLoad(ZXmlItem& item, ZControl* context);
    // Posts the change event and refreshes the refresh control.
    void AnnounceLoaded();
};

// What the preset user interface (presetui, ZInstallPresetWindows) gives the managers: the preset
// window, built for the manager over the parent but not shown (throws when the presets file
// cannot be read), and the preset menu. Without them both throw "Service "{0}" is not
// implemented.".
struct ZPresetWindowServices {
    ZControl* (*createWindow)(ZPresetManagerBase& manager, ZControl* parent) = nullptr;
    bool (*showMenu)(ZPresetManagerBase& manager, ZControl* parent, const ZString& editDescription,
                     const ZString& closeDescription) = nullptr;
};
void ZSetPresetWindowServices(const ZPresetWindowServices& services);

// The presets of an element in preset order: its own "preset" sub-items, then those of each
// "Directory" sub-item collected the same way. The items stay the document's.
void ZCollectPresetItems(ZXmlItem& element, ZArray<ZXmlItem*>& list);
// Merges the presets and folders of source into target: presets whose name a top-level preset of
// the same folder has (without case) are skipped, the others are appended with "ExchangeIndex" set
// to exchangeIndex; folders of a known name are merged recursively, others copied whole with every
// preset numbered. The number of presets added. Strict (the installer's merge of an installed
// presets file): a "preset" without "name" or a "Directory" without "Name" on either side throws
// "Could not find required attribute ({0})."; target may then be partly merged.
int32_t ZMergePresetItems(ZXmlItem& target, ZXmlItem& source, int32_t exchangeIndex, bool strict = false);
// Loads both files (a missing target counts as empty), merges and saves the target when anything
// was added. The source is never written.
int32_t ZMergePresetFiles(const ZString& targetPath, const ZString& sourcePath, int32_t exchangeIndex);

// The old name of the manager's record.
using ZPresetManager = ZPresetManagerBase;
