#pragma once
// Small system services.

#include "core/ZString.h"

class ZSystem {
public:
    // The system's text for the calling thread's last error (errno), or
    // "No error description available." when there is none.
    static ZString GetLastErrorText();
};
