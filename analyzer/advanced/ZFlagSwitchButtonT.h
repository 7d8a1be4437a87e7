#pragma once
// A switch button for flags that are not plain bools: the audio thread's atomic switches of the
// analyzer, the byte switches of the equalizer's records.

#include <atomic>
#include <type_traits>

#include "controls/ZButton.h"
#include "core/ZRelaxedAtomic.h"

// A switchable button over an outside flag: a bool, a byte (on when not 0) or an atomic bool.
// A click writes the new state into the flag at once; Actualise reads the flag back.
template <class Flag>
class ZFlagSwitchButtonT : public ZButton {
public:
    ZFlagSwitchButtonT(ZControl* parent, const ZString& name, const ZContentRef& content, Flag* flag)
        : ZButton(parent, name, content), flag_(flag) {
        options |= Switchable;
        SetSwitched(Read());
    }
    void Actualise() override {
        SetSwitched(Read());
        ZButton::Actualise();
    }
    void Click(int32_t x, int32_t y) override {
        ZButton::Click(x, y);
        Write(GetSwitched());
    }
    Flag* GetFlag() const { return flag_; }

private:
    bool Read() const {
        if constexpr (std::is_same_v<Flag, std::atomic<bool>>)
            return flag_->load(std::memory_order_relaxed);
        else
            return ZRelaxedLoad(*flag_) != 0;
    }
    void Write(bool on) {
        if constexpr (std::is_same_v<Flag, std::atomic<bool>>)
            flag_->store(on, std::memory_order_relaxed);
        else
            ZRelaxedStore(*flag_, Flag(on ? 1 : 0));
    }
    Flag* flag_;
};
