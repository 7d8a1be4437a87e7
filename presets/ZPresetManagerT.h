#pragma once
// The preset manager of one object (the whole plug-in, an effect, a modulation object).
//
// Unfinished: only the name, the owner and the preset window so far; the preset files, the lists
// and the loading and saving come with the preset management's owner.

#include "core/ZString.h"

class ZPresetManager {
public:
    ZPresetManager() = default;
    virtual ~ZPresetManager() = default;
    ZPresetManager(const ZPresetManager&) = delete;
    ZPresetManager& operator=(const ZPresetManager&) = delete;

    ZString name;
    void* window = nullptr; // the preset window, when the manager has one
};

template <class T>
class ZPresetManagerT : public ZPresetManager {
public:
    void SetOwner(T* object) { owner = object; }
    T* GetOwner() const { return owner; }

    T* owner = nullptr;
};
