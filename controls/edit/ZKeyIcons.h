#pragma once
// The project's own key icons: 32 x 16 alpha masks in the framework's mask format, 544 bytes
// each (tools/gen_key_icons.py writes them).

#include <cstdint>

extern const uint8_t ZEnterKeyIcon[544];
extern const uint8_t ZBackspaceKeyIcon[544];
extern const uint8_t ZKeyboardButtonIcon[544];
