/*
 * Keeps a process-wide table from numbers to owner and function pairs. Add hands out the number,
 * Bind writes it into a description, and Callback later looks it up to reach the owner. One lock
 * guards the table and the counter.
 */
#include "shell/targets/ZRowTextBindings.h"

#include <unordered_map>

#include "core/ZLock.h"
#include "values/ZParameterText.h"

namespace {

struct Registry {
    ZLock lock;
    std::unordered_map<int32_t, ZRowTextBinding> bindings;
    int32_t last = 0;
};

Registry& Bindings() {
    // Built at the first call, so an owner created during static initialisation already finds the
    // table.
    static Registry registry;
    return registry;
}

} // namespace

int32_t ZRowTextBindings::Add(const ZRowTextBinding& binding) {
    Registry& r = Bindings();
    ZSynchronizerGuard guard(r.lock);
    // Numbers run up to 2^31 - 1 before they would wrap; far more containers than a process makes.
    const int32_t id = ++r.last;
    r.bindings[id] = binding;
    return id;
}

void ZRowTextBindings::Remove(int32_t id) {
    Registry& r = Bindings();
    ZSynchronizerGuard guard(r.lock);
    r.bindings.erase(id);
}

bool ZRowTextBindings::IsRegistered(int32_t id) {
    Registry& r = Bindings();
    ZSynchronizerGuard guard(r.lock);
    return r.bindings.count(id) != 0;
}

void ZRowTextBindings::Bind(ZPluginParameterInfo& description, int32_t id) {
    description.reservedWord1 = id;
    description.callback = &ZRowTextBindings::Callback;
}

void ZRowTextBindings::Callback(ZString& result, ZPluginParameterInfo& description, const ZString& text) {
    // The binding is copied out so that the lock covers only the lookup; a conversion that leads
    // to another bound description can take the lock afresh.
    ZRowTextBinding binding;
    {
        Registry& r = Bindings();
        ZSynchronizerGuard guard(r.lock);
        auto found = r.bindings.find(description.reservedWord1);
        if (found != r.bindings.end()) binding = found->second;
    }
    if (binding.function)
        binding.function(result, binding.owner, description, text);
    else
        ZParameterTextPercent(result, description, text);
}
