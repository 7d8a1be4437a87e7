/*
 * Lets a host list the registered classes and create objects from them, while the factory counts
 * its own references. registerClass fills the list, a host reads it by index from 0 to
 * countClasses() - 1, and createInstance looks a class up by its id. The host context sits outside
 * the factories in one shared holder that remembers which factory set it, so that a factory going
 * away clears just its own.
 */
#include "platform/vst3/CPluginFactory.h"

#include <cstring>

namespace Vst3 {

// Zeroing the whole field leaves no old bytes behind the text. A field of 4 given "abcdef" ends as
// "abc" and a terminator; null text gives an empty field. size must be at least 1, since size - 1
// would wrap.
void ZVst3CopyText(char* field, const char* text, size_t size) {
    std::memset(field, 0, size);
    if (text) std::strncpy(field, text, size - 1);
}

namespace {

// owner decides who may clear context; context itself carries one counted reference.
struct HostContextHolder {
    std::atomic<CPluginFactory*> owner{nullptr};
    std::atomic<FUnknown*> context{nullptr};
};

HostContextHolder& Held() {
    static HostContextHolder held;
    return held;
}

} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : info_(info) {}

CPluginFactory::~CPluginFactory() {
    // Empties the place only if it still points here, so a newer factory stored there is kept.
    if (place_ && *place_ == this) *place_ = nullptr;
    // Drops the shared reference if this factory owns it and otherwise changes nothing.
    setHostContext(nullptr);
}

tresult CPluginFactory::setHostContext(FUnknown* context) {
    HostContextHolder& held = Held();
    // Taken before the old reference is released, so setting the same context again cannot drop
    // its count to zero in between.
    if (context) context->addRef();
    if (context) {
        FUnknown* old = held.context.exchange(context);
        held.owner = this;
        if (old) old->release();
    } else if (held.owner == this) {
        // Null from a factory that is not the owner skips this branch, and the other factory's
        // context stays.
        held.owner = nullptr;
        if (FUnknown* old = held.context.exchange(nullptr)) old->release();
    }
    return kResultOk;
}

FUnknown* CPluginFactory::GetHostContext() {
    // Adds no reference: a caller that keeps the pointer must call addRef itself.
    return Held().context.load();
}

bool CPluginFactory::registerClass(const PClassInfo2& info, CreateFunction create, void* context) {
    if (!create) return false;
    // The info is copied, but context stays a raw pointer and must outlive the factory. The order
    // of registration becomes the class index.
    classes_.push_back({info, create, context});
    return true;
}

tresult CPluginFactory::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    // The four interfaces form one inheritance chain, so the same pointer serves them all.
    if (FUnknown::iid.Is(iid) || IPluginFactory::iid.Is(iid) || IPluginFactory2::iid.Is(iid) ||
        IPluginFactory3::iid.Is(iid)) {
        *obj = static_cast<IPluginFactory3*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 CPluginFactory::addRef() {
    return ++references_;
}

uint32 CPluginFactory::release() {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    uint32 left = --references_;
    if (left == 0) delete this;
    return left;
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
    if (!info) return kInvalidArgument;
    *info = info_;
    return kResultOk;
}

int32 CPluginFactory::countClasses() {
    return int32(classes_.size());
}

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
    if (!info || index < 0 || index >= countClasses()) return kInvalidArgument;
    const PClassInfo2& source = classes_[size_t(index)].info;
    // Class ids are raw bytes that may contain zeros, hence memcpy and not a string copy.
    std::memcpy(info->cid, source.cid, sizeof(TUID));
    info->cardinality = source.cardinality;
    std::memcpy(info->category, source.category, sizeof(info->category));
    std::memcpy(info->name, source.name, sizeof(info->name));
    return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (!info || index < 0 || index >= countClasses()) return kInvalidArgument;
    *info = classes_[size_t(index)].info;
    return kResultOk;
}

namespace {

// ASCII widened into a UTF-16 field, always terminated.
void Widen(char16* field, const char* text, size_t size) {
    std::memset(field, 0, size * sizeof(char16));
    // i + 1 < size keeps the last unit zero. The uint8_t cast maps byte 0xE9 to 0x00E9; a signed
    // char would become 0xFFE9.
    for (size_t i = 0; text && i + 1 < size && text[i]; ++i)
        field[i] = char16(uint8_t(text[i]));
}

} // namespace

tresult CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    if (!info || index < 0 || index >= countClasses()) return kInvalidArgument;
    const PClassInfo2& source = classes_[size_t(index)].info;
    std::memset(info, 0, sizeof(*info));
    std::memcpy(info->cid, source.cid, sizeof(TUID));
    info->cardinality = source.cardinality;
    std::memcpy(info->category, source.category, sizeof(info->category));
    // 64 counts UTF-16 units, not bytes; Widen multiplies by the unit size where it needs bytes.
    Widen(info->name, source.name, 64);
    info->classFlags = source.classFlags;
    std::memcpy(info->subCategories, source.subCategories, sizeof(info->subCategories));
    Widen(info->vendor, source.vendor, 64);
    Widen(info->version, source.version, 64);
    Widen(info->sdkVersion, source.sdkVersion, 64);
    return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid) return kInvalidArgument;
    for (const Entry& entry : classes_) {
        // The first match wins, so a later entry registered with the same id is not reached.
        if (std::memcmp(entry.info.cid, cid, sizeof(TUID)) != 0) continue;
        FUnknown* instance = entry.create(entry.context);
        if (!instance) return kOutOfMemory;
        // The creator's reference goes; the caller keeps the one queryInterface added.
        tresult result = instance->queryInterface(iid, obj);
        // When the interface was refused, this was the last reference and the new object goes away
        // here.
        instance->release();
        return result == kResultOk ? kResultOk : kNoInterface;
    }
    // No such class here.
    return kNoInterface;
}

} // namespace Vst3
