#pragma once
// A plug-in factory over a fixed list of classes, reference counted; it deletes itself with its
// last reference. Classes are registered with 8-bit texts; the UTF-16 information is made from
// them. The host context it is given is kept (a reference) while the factory lives: the editor
// finds the host's run loop there when its frame offers none.

#include <atomic>
#include <vector>

#include "platform/vst3/ZVst3Interface.h"

namespace Vst3 {

class CPluginFactory final : public IPluginFactory3 {
public:
    // Makes a new object with one reference owned by the caller, or null.
    using CreateFunction = FUnknown* (*)(void* context);

    explicit CPluginFactory(const PFactoryInfo& info);
    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    bool registerClass(const PClassInfo2& info, CreateFunction create, void* context = nullptr);
    // The place that points at the factory; emptied when the factory deletes itself.
    void SetGlobalPlace(CPluginFactory** place) { place_ = place; }

    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;
    tresult getFactoryInfo(PFactoryInfo* info) override;
    int32 countClasses() override;
    tresult getClassInfo(int32 index, PClassInfo* info) override;
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
    tresult getClassInfo2(int32 index, PClassInfo2* info) override;
    tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    tresult setHostContext(FUnknown* context) override;
    // The context of the live factory that was given one last, or null.
    static FUnknown* GetHostContext();

private:
    struct Entry {
        PClassInfo2 info;
        CreateFunction create;
        void* context;
    };
    ~CPluginFactory();

    PFactoryInfo info_;
    std::vector<Entry> classes_;
    std::atomic<uint32> references_{1};
    CPluginFactory** place_ = nullptr;
};

// Copies a text into a fixed field, always terminated.
void ZVst3CopyText(char* field, const char* text, size_t size);

} // namespace Vst3
