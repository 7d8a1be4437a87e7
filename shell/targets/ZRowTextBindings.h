#pragma once
// Text conversions that run through an owner object.
//
// A description's text callback receives only the description, and the parameter adapters call
// it on copies of the description as well. A conversion that needs its owner (the row container
// asks its first row's target parameter for texts) is therefore registered here under a number;
// the description carries that number in its first reserved word, which every copy keeps, and
// takes ZRowTextBindings::Callback as its text callback. Numbers are never reused, so a copy that
// outlives its owner finds no binding and falls back to the percent conversion.

#include <cstdint>

#include "core/ZString.h"
#include "values/ZPluginParameterInfo.h"

struct ZRowTextBinding {
    // Called with the callback's arguments and the owner.
    using Function = void (*)(ZString& result, void* owner, ZPluginParameterInfo& description,
                              const ZString& text);
    void* owner = nullptr;
    Function function = nullptr;
};

class ZRowTextBindings {
public:
    // A new number (1 or more) for the binding.
    static int32_t Add(const ZRowTextBinding& binding);
    static void Remove(int32_t id);
    // Points the description's conversion at the binding of that number.
    static void Bind(ZPluginParameterInfo& description, int32_t id);
    // The text callback of bound descriptions: the binding's function, or the percent conversion
    // when the binding is gone.
    static void Callback(ZString& result, ZPluginParameterInfo& description, const ZString& text);
    // Whether the binding of that number is registered (for tests).
    static bool IsRegistered(int32_t id);
};
