#include "core/ZMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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

namespace {

// Every block of ZAlloc starts with this record: who made it, so that it returns to the same heap
// even when the table was replaced in between. 32 bytes keep the block 16-byte aligned.
struct ZBlockRecord {
    void (*release)(void* raw);
    void* raw;
    uint64_t size;
    uint64_t reserved;
};
static_assert(sizeof(ZBlockRecord) == 32);

void RuntimeRelease(void* raw) {
    std::free(raw);
}

ZBlockRecord* RecordOf(void* block) {
    return static_cast<ZBlockRecord*>(block) - 1;
}

void* Stamp(void* raw, void (*release)(void*), uint32_t size) {
    auto* record = static_cast<ZBlockRecord*>(raw);
    record->release = release;
    record->raw = raw;
    record->size = size;
    record->reserved = 0;
    return record + 1;
}

} // namespace

void* ZAlloc(uint32_t size) {
    if (size > UINT32_MAX - sizeof(ZBlockRecord)) ZThrow(ZTranslate("Out of memory."));
    // Our own table allocates from the runtime; a host's table from its heap, and the block then
    // goes back to that heap whatever the table holds when it is freed.
    ZMemoryFunctionTable table = ZMemoryFunctions;
    bool own = !table.Alloc || table.Alloc == ZAlloc || !table.Free;
    uint32_t total = size + uint32_t(sizeof(ZBlockRecord));
    void* raw = own ? std::malloc(total) : table.Alloc(total);
    if (!raw) ZThrow(ZTranslate("Out of memory."));
    return Stamp(raw, own ? RuntimeRelease : table.Free, size);
}

void ZFree(void* block) {
    if (!block) ZThrow("NULL cannot be released.");
    ZBlockRecord* record = RecordOf(block);
    record->release(record->raw);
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
    if (size > UINT32_MAX - sizeof(ZBlockRecord)) ZThrow(ZTranslate("Out of memory."));
    ZBlockRecord* record = RecordOf(block);
    if (record->release != RuntimeRelease) {
        // Made by a host's heap: move it to a block of the current table.
        void* moved = ZAlloc(size);
        std::memcpy(moved, block, size < record->size ? size : size_t(record->size));
        ZFree(block);
        return moved;
    }
    void* grown = std::realloc(record->raw, size + sizeof(ZBlockRecord));
    if (!grown) ZThrow(ZTranslate("Out of memory."));
    return Stamp(grown, RuntimeRelease, size);
}
