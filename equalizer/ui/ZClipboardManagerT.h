#pragma once
// Copy and paste of one object through the system clipboard as an XML document under a named
// format: the object's Store writes into a root element named after the format, and pasting
// loads it back. The caption buttons of a window run the commands.
//
// Clipboard data is outside input: more than 64 KiB of it is refused, the document goes through
// the object's Store, which limits every value, and it is loaded into a copy that replaces the
// object only once the whole load succeeded. Without data of the format a paste changes nothing.

#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "core/ZTranslate.h"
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

    // The copy and paste buttons ("copy", "paste"); the load and save commands are not offered.
    void AddCaptionButtons(ZControl* window, bool withCopyPaste) {
        owner = window;
        if (!withCopyPaste) return;
        copyButton = new ZCaptionButton(ZString(), ZContentRef(ZContentIcon{36}, 0));
        copyButton->name = ZString("copy");
        copyButton->onClick.AddHandler(this, &ZClipboardManagerT::OnCopy);
        window->AddCaptionButton(copyButton);
        pasteButton = new ZCaptionButton(ZString(), ZContentRef(ZContentIcon{37}, 0));
        pasteButton->name = ZString("paste");
        pasteButton->onClick.AddHandler(this, &ZClipboardManagerT::OnPaste);
        window->AddCaptionButton(pasteButton);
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
            if (!document.LoadFromStream(stream)) return false;
            T loaded = [this] {
                DataLockScope data(dataLock);
                return *object;
            }();
            loaded.Store(ZStoreArchive(ZStoreArchive::Load, &document));
            DataLockScope data(dataLock);
            *object = loaded;
        }
        if (refreshAfterPaste && owner) owner->Refresh();
        ZOnNotifyParams params;
        params.sender = nullptr;
        onChange.Post(&ZGlobalEventProcessor, params);
        return true;
    }

    int32_t format = 0;
    T* object = nullptr;
    ZControl* owner = nullptr;
    // Where the lock the object is read and changed under is kept (taken after the window's
    // lock; none when null or empty).
    ZSynchronizer* const* dataLock = nullptr;
    ZString formatName;
    ZString title;
    const char* extensions = "";
    ZString texts[2];
    bool refreshAfterPaste = false;
    ZEvent<ZOnNotifyParams> onChange;
    ZCaptionButton* copyButton = nullptr;
    ZCaptionButton* pasteButton = nullptr;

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
    void OnCopy(ZOnItemParams<ZCaptionButton*>*) { Copy(); }
    void OnPaste(ZOnItemParams<ZCaptionButton*>*) { Paste(); }
};
