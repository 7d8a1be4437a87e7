#pragma once
// Base of the filter streams that work on a target stream they neither own nor close.

#include "core/ZStream.h"

class ZDispatchStream : public ZStream {
public:
    explicit ZDispatchStream(ZStream* target = nullptr) : target_(target) {}

    ZStream* GetTarget() const { return target_; }

protected:
    ZStream* target_;
};
