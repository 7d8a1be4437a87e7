#pragma once
// The process-wide table of memory functions handed across library boundaries.
//
// The framework's own containers allocate with the runtime library directly; the table is
// the allocator that crosses library boundaries, and a host program built on the framework
// replaces it as a whole when it initialises the library.

#include <cstdint>

struct ZMemoryFunctionTable {
    void* (*Alloc)(uint32_t size);
    void (*Free)(void* block);
    void* (*Realloc)(void* block, uint32_t size);
    void (*Reserved1)();
    void (*Reserved2)();
};

// The table itself. Written only while a host initialises the library; otherwise read.
extern ZMemoryFunctionTable ZMemoryFunctions;

// Replaces all five slots at once (what library initialisation by a host does).
void ZSetMemoryFunctions(const ZMemoryFunctionTable& table);
// The five defaults: ZAlloc, ZFree, ZRealloc and two functions that do nothing.
const ZMemoryFunctionTable& ZDefaultMemoryFunctions();

// Allocates size bytes; throws "Out of memory." (code 0) on failure. With the default table the
// block comes from the runtime library, with a host's table from the host's Alloc. Either way the
// block records the Free that matches the heap it came from.
void* ZAlloc(uint32_t size);
// Frees a block of ZAlloc through the Free it recorded, whatever the table holds now; a null block
// throws "NULL cannot be released." (code 0).
void ZFree(void* block);
// Size 0 frees a non-null block through the table's Free and returns null; a null block is
// allocated through the table's Alloc; otherwise the block is resized by the table's Realloc
// when that is not ZRealloc itself, else with the runtime library (throws "Out of memory.",
// code 0, leaving the old block valid). A block of ZAlloc that a host's heap made is moved to a new
// block of ZAlloc on that last road.
void* ZRealloc(void* block, uint32_t size);
// The do-nothing function of the reserved slots.
void ZMemoryReservedFunction();
