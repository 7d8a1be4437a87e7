#pragma once
// Movable global memory blocks, the way the clipboard hands data between owners.
// A handle is opaque: the bytes are reached through GlobalLock. Failures return
// null (or 0) and leave the reason in errno, which ZSystem::GetLastErrorText reads.

#include <cstddef>

typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef unsigned int UINT;
typedef int BOOL;
typedef std::size_t SIZE_T;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = 0x2000;

// A block of bytes bytes (never less); GMEM_ZEROINIT clears it. Null with ENOMEM when
// there is no memory.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's bytes, counting one more lock; null with EINVAL for an unknown handle.
void* GlobalLock(HGLOBAL mem);
// Drops one lock; false when the block is no longer locked (errno 0) or unknown (EINVAL).
BOOL GlobalUnlock(HGLOBAL mem);
// The size the block was allocated with; 0 with EINVAL for an unknown handle.
SIZE_T GlobalSize(HGLOBAL mem);
// Frees the block: null on success, the handle itself when it is unknown (EINVAL).
HGLOBAL GlobalFree(HGLOBAL mem);
