#pragma once
// Copy and paste of one object through the system clipboard as an XML document under a named
// format: the object's Store writes into a root element named after the format, and pasting
// loads it back. The same document goes to and comes from files of the manager's file type
// (description and ";"-separated extensions). The caption buttons of a window run the commands.
//
// Clipboard data and files are outside input: more than 64 KiB of clipboard data or 1 MiB of
// file is refused, so is a document cut short, the document goes through the object's Store, which limits
// every value, and it is loaded into a copy that replaces the object only once the whole load succeeded.
// Without data of the format a paste changes nothing. A save writes a new file that replaces the old one only
// when complete.

#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "equalizer/ui/ZClipboardFiles.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "gui/control/ZCaptionButton.h"
#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlClipboard.h"
#include "io/ZXmlItem.h"

template <class T>
class ZClipboardManagerT : public ZEventTarget {
public:
    static constexpr int64_t MaxDataSize = 64 * 1024;
    static constexpr int64_t MaxFileSize = 1024 * 1024;

    void Setup(T* aObject, const ZString& aFormatName, const ZString& aTitle, const char* aExtensions,
               const ZString& text1, const ZString& text2, bool refresh) {
        object = aObject;
        formatName = aFormatName;
        title = aTitle;
        extensions = aExtensions;
        texts[0] = text1;
        texts[1] = text2;
        refreshAfterPaste = refresh;
    }

    // The copy and paste buttons ("copy", "paste") when asked for, and the load and save
    // buttons ("load", "save") with files.
    void AddCaptionButtons(ZControl* window, bool withCopyPaste, bool withFiles = false) {
        owner = window;
        if (withCopyPaste) {
            copyButton = AddButton(window, "copy", 36, &ZClipboardManagerT::OnCopy);
            pasteButton = AddButton(window, "paste", 37, &ZClipboardManagerT::OnPaste);
        }
        if (withFiles) {
            loadButton = AddButton(window, "load", 22, &ZClipboardManagerT::OnLoad);
            saveButton = AddButton(window, "save", 23, &ZClipboardManagerT::OnSave);
        }
    }

    int32_t GetFormat() {
        if (format == 0) format = ZClipboard::RegisterFormat(formatName);
        return format;
    }

    void Copy() {
        if (!object) return;
        ZWindowLock lock(owner, false);
        ZXmlItem document;
        document.SetName(formatName);
        {
            DataLockScope data(dataLock);
            object->Store(ZStoreArchive(ZStoreArchive::Save, &document));
        }
        ZCopyXMLToClipboard(GetFormat(), document);
    }

    // True when the object took the clipboard's settings.
    bool Paste() {
        if (!object) return false;
        {
            ZWindowLock lock(owner, true);
            ZMemoryStream stream;
            ZClipboard::GetStream(GetFormat(), stream);
            const int64_t size = stream.GetSize();
            if (size <= 0) return false;
            if (size > MaxDataSize) ZThrow(ZTranslate("The clipboard data is too large."));
            ZXmlItem document;
            if (!document.LoadWholeFromStream(stream)) {
                if (document.GetName().IsEmpty()) return false;
                ZThrow(ZTranslate("The XML document is incomplete."), ZException::InvalidData);
            }
            LoadInto(document);
        }
        Changed();
        return true;
    }

    // Asks for a file of the manager's type (dialog state: the format name and "io") and loads
    // the object from it; true when it took the file's settings. A file that cannot be read
    // whole shows "Error loading file ..." with its path and leaves the object as it was.
    bool LoadFromFile() {
        if (!object) return false;
        ZString path;
        if (!ChooseFile(false, path)) return false;
        try {
            ZXmlItem document;
            ZLoadXmlFileWithin(path, document, MaxFileSize);
            ZWindowLock lock(owner, true);
            LoadInto(document);
        } catch (const ZException&) {
            ShowFileError(ZTranslate("Error loading file \"{0}\"."), path);
            return false;
        }
        Changed();
        return true;
    }

    // Asks for a file name and writes the object there under the format's root; true when the
    // file was written. A failure shows "Error saving file ..." with its path, and a file that
    // was there stays as it was.
    bool SaveToFile() {
        if (!object) return false;
        ZString path;
        if (!ChooseFile(true, path)) return false;
        try {
            ZXmlItem document;
            document.SetName(formatName);
            {
                ZWindowLock lock(owner, false);
                DataLockScope data(dataLock);
                object->Store(ZStoreArchive(ZStoreArchive::Save, &document));
            }
            document.SaveToFile(path, false, ZString("utf-8"));
        } catch (const ZException&) {
            ShowFileError(ZTranslate("Error saving file \"{0}\"."), path);
            return false;
        }
        return true;
    }

    int32_t format = 0;
    T* object = nullptr;
    ZControl* owner = nullptr;
    // Where the lock the object is read and changed under is kept (taken after the window's
    // lock; none when null or empty).
    ZSynchronizer* const* dataLock = nullptr;
    ZString formatName;
    // The file type's description and extensions ("zeqb", several separated by ";"), and the
    // captions of the load and save dialogs (empty: "Load" and "Save").
    ZString title;
    const char* extensions = "";
    ZString texts[2];
    bool refreshAfterPaste = false;
    ZEvent<ZOnNotifyParams> onChange;
    ZCaptionButton* copyButton = nullptr;
    ZCaptionButton* pasteButton = nullptr;
    ZCaptionButton* loadButton = nullptr;
    ZCaptionButton* saveButton = nullptr;

private:
    struct DataLockScope {
        explicit DataLockScope(ZSynchronizer* const* where) : lock(where ? *where : nullptr) {
            if (lock) lock->Lock(-1);
        }
        ~DataLockScope() {
            if (lock) lock->Unlock();
        }
        DataLockScope(const DataLockScope&) = delete;
        DataLockScope& operator=(const DataLockScope&) = delete;
        ZSynchronizer* lock;
    };
    using Handler = void (ZClipboardManagerT::*)(ZOnItemParams<ZCaptionButton*>*);
    ZCaptionButton* AddButton(ZControl* window, const char* name, int32_t icon, Handler handler) {
        auto* button = new ZCaptionButton(ZString(), ZContentRef(ZContentIcon{icon}, 0));
        button->name = ZString(name);
        button->onClick.AddHandler(this, handler);
        window->AddCaptionButton(button);
        return button;
    }
    // The file dialog of the load (texts[0] or "Load") or save (texts[1] or "Save") command.
    bool ChooseFile(bool save, ZString& path) {
        const ZString& caption = texts[save ? 1 : 0];
        return ZChooseObjectFile(owner, formatName + ZString("io"), save,
                                 caption.IsEmpty() ? (save ? ZTranslate("Save") : ZTranslate("Load"))
                                                   : caption,
                                 title, ZString(extensions), path);
    }
    void ShowFileError(const ZString& pattern, const ZString& path) {
        ZErrorBox(ZContentRef(ZFormat(pattern).Arg(path).ToString(), 24), owner);
    }
    // The document into a copy of the object, which replaces it once the whole load succeeded.
    void LoadInto(ZXmlItem& document) {
        T loaded = [this] {
            DataLockScope data(dataLock);
            return *object;
        }();
        loaded.Store(ZStoreArchive(ZStoreArchive::Load, &document));
        DataLockScope data(dataLock);
        *object = loaded;
    }
    // After a paste or load: the window shows the object, and the change event is posted.
    void Changed() {
        if (refreshAfterPaste && owner) owner->Refresh();
        ZOnNotifyParams params;
        params.sender = nullptr;
        onChange.Post(&ZGlobalEventProcessor, params);
    }
    void OnCopy(ZOnItemParams<ZCaptionButton*>*) { Copy(); }
    void OnPaste(ZOnItemParams<ZCaptionButton*>*) { Paste(); }
    void OnLoad(ZOnItemParams<ZCaptionButton*>*) { LoadFromFile(); }
    void OnSave(ZOnItemParams<ZCaptionButton*>*) { SaveToFile(); }
};
