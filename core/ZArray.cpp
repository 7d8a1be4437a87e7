/*
 * Holds the parts of the array that do not depend on its element type: the index error and storage
 * resizing.
 */
#include "core/ZArray.h"

#include <cstdlib>

#include "core/ZException.h"
#include "core/ZTranslate.h"

void ZThrowIndexOutOfRange() {
    ZThrow("Index out of range.", ZException::General);
}

void* ZResizeStorage(void* block, size_t bytes) {
    if (bytes == 0) {
        std::free(block);
        return nullptr;
    }
    void* resized = std::realloc(block, bytes);
    if (!resized) ZThrow(ZTranslate("Out of memory."), ZException::General);
    return resized;
}
