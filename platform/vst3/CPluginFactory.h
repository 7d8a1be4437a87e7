#pragma once
// A plug-in factory over a fixed list of classes, reference counted; it deletes itself with its
// last reference.
//
// Unfinished: the Unicode class information (IPluginFactory3) and the host context come with the
// VST 3 adapter.

#include <atomic>
#include <vector>

#include "platform/vst3/ZVst3Interface.h"

namespace Vst3 {

class CPluginFactory final : public IPluginFactory2 {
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
