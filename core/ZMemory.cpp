#include "core/ZMemory.h"

#include <cstdlib>

#include "core/ZException.h"
#include "core/ZTranslate.h"

void ZMemoryReservedFunction() {}

namespace {

const ZMemoryFunctionTable DefaultTable = {ZAlloc, ZFree, ZRealloc, ZMemoryReservedFunction,
                                           ZMemoryReservedFunction};

} // namespace

ZMemoryFunctionTable ZMemoryFunctions = DefaultTable;

void ZSetMemoryFunctions(const ZMemoryFunctionTable& table) {
    ZMemoryFunctions = table;
}

const ZMemoryFunctionTable& ZDefaultMemoryFunctions() {
    return DefaultTable;
}

void* ZAlloc(uint32_t size) {
    // A zero-byte request still yields a distinct block, so success is never mistaken for failure.
    void* block = std::malloc(size ? size : 1);
    if (!block) ZThrow(ZTranslate("Out of memory."));
    return block;
}

void ZFree(void* block) {
    if (!block) ZThrow("NULL cannot be released.");
    std::free(block);
}

void* ZRealloc(void* block, uint32_t size) {
    if (size == 0) {
        if (block) ZMemoryFunctions.Free(block);
        return nullptr;
    }
    if (!block) return ZMemoryFunctions.Alloc(size);
    // A block that came from a replaced table's Alloc belongs to that table's heap: resize it
    // there, never with the runtime library's realloc.
    if (ZMemoryFunctions.Realloc && ZMemoryFunctions.Realloc != ZRealloc)
        return ZMemoryFunctions.Realloc(block, size);
    void* grown = std::realloc(block, size);
    if (!grown) ZThrow(ZTranslate("Out of memory."));
    return grown;
}
