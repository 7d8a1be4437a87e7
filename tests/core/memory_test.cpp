// The memory-function table, its defaults and ZRealloc's three roads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemory.h"

namespace {

std::string A(const ZString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        out += char(s.GetChar(i));
    return out;
}

// A replacement heap that tags its blocks, so a block resized by the wrong heap shows.
struct TaggedHeap {
    static inline std::vector<std::string> calls;
    static constexpr uint32_t Tag = 0x5A5A1234;
    static void* Alloc(uint32_t size) {
        calls.push_back("alloc");
        auto* block = static_cast<uint32_t*>(std::malloc(size + 16));
        block[0] = Tag;
        return block + 4;
    }
    static void Free(void* p) {
        calls.push_back("free");
        uint32_t* block = static_cast<uint32_t*>(p) - 4;
        EXPECT_EQ(block[0], Tag);
        std::free(block);
    }
    static void* Realloc(void* p, uint32_t size) {
        calls.push_back("realloc");
        uint32_t* block = static_cast<uint32_t*>(p) - 4;
        EXPECT_EQ(block[0], Tag);
        return static_cast<uint32_t*>(std::realloc(block, size + 16)) + 4;
    }
};

class MemoryTable : public ::testing::Test {
protected:
    void SetUp() override { TaggedHeap::calls.clear(); }
    void TearDown() override { ZSetMemoryFunctions(ZDefaultMemoryFunctions()); }
    static void UseTaggedHeap() {
        ZSetMemoryFunctions({TaggedHeap::Alloc, TaggedHeap::Free, TaggedHeap::Realloc,
                             ZMemoryReservedFunction, ZMemoryReservedFunction});
    }
};

TEST_F(MemoryTable, Defaults) {
    const ZMemoryFunctionTable& table = ZDefaultMemoryFunctions();
    EXPECT_EQ(table.Alloc, &ZAlloc);
    EXPECT_EQ(table.Free, &ZFree);
    EXPECT_EQ(table.Realloc, &ZRealloc);
    EXPECT_EQ(ZMemoryFunctions.Alloc, &ZAlloc);
    table.Reserved1(); // the reserved slots do nothing
    table.Reserved2();
    void* p = ZAlloc(0);
    EXPECT_NE(p, nullptr);
    ZFree(p);
}

TEST_F(MemoryTable, FreeOfNullThrows) {
    try {
        ZFree(nullptr);
        FAIL() << "no throw";
    } catch (const ZException& e) {
        EXPECT_EQ(A(e.GetMessage()), "NULL cannot be released.");
        EXPECT_EQ(e.GetCode(), 0);
    }
}

TEST_F(MemoryTable, ReallocRoadsWithDefaultTable) {
    EXPECT_EQ(ZRealloc(nullptr, 0), nullptr);
    char* p = static_cast<char*>(ZRealloc(nullptr, 8));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "1234567", 8);
    p = static_cast<char*>(ZRealloc(p, 4096));
    EXPECT_STREQ(p, "1234567");
    EXPECT_EQ(ZRealloc(p, 0), nullptr); // freed (asan reports a leak otherwise)
}

TEST_F(MemoryTable, ReallocGoesThroughAReplacedTable) {
    UseTaggedHeap();
    EXPECT_EQ(ZRealloc(nullptr, 0), nullptr);
    EXPECT_TRUE(TaggedHeap::calls.empty());
    char* p = static_cast<char*>(ZRealloc(nullptr, 16));
    std::memcpy(p, "block", 6);
    // The block belongs to the replacement heap, so it must be resized there too.
    p = static_cast<char*>(ZRealloc(p, 1024));
    EXPECT_STREQ(p, "block");
    EXPECT_EQ(ZRealloc(p, 0), nullptr);
    EXPECT_EQ(TaggedHeap::calls, (std::vector<std::string>{"alloc", "realloc", "free"}));
}

TEST_F(MemoryTable, ReplacedAllocWithDefaultRealloc) {
    // A table that replaces Alloc and Free but keeps ZRealloc resizes with the runtime.
    ZSetMemoryFunctions({ZAlloc, ZFree, ZRealloc, ZMemoryReservedFunction, ZMemoryReservedFunction});
    void* p = ZRealloc(nullptr, 10);
    p = ZRealloc(p, 100000);
    EXPECT_NE(p, nullptr);
    ZRealloc(p, 0);
}

TEST_F(MemoryTable, BlocksReturnToTheHeapThatMadeThem) {
    // Made with our own table, freed after a host replaced it: the host's heap never sees it.
    char* ours = static_cast<char*>(ZAlloc(24));
    std::memcpy(ours, "ours", 5);
    UseTaggedHeap();
    char* theirs = static_cast<char*>(ZAlloc(40));
    std::memcpy(theirs, "theirs", 7);
    ZFree(ours);
    EXPECT_EQ(TaggedHeap::calls, (std::vector<std::string>{"alloc"}));
    // Made by the host's heap, freed after our table came back: it goes back to the host's Free.
    ZSetMemoryFunctions(ZDefaultMemoryFunctions());
    ZFree(theirs);
    EXPECT_EQ(TaggedHeap::calls, (std::vector<std::string>{"alloc", "free"}));
}

TEST_F(MemoryTable, ReallocMovesAHostBlockToTheCurrentHeap) {
    UseTaggedHeap();
    char* p = static_cast<char*>(ZAlloc(8));
    std::memcpy(p, "1234567", 8);
    ZSetMemoryFunctions(ZDefaultMemoryFunctions());
    p = static_cast<char*>(ZRealloc(p, 4096));
    EXPECT_STREQ(p, "1234567");
    EXPECT_EQ(TaggedHeap::calls, (std::vector<std::string>{"alloc", "free"}));
    p = static_cast<char*>(ZRealloc(p, 4)); // shrinking on the runtime road keeps the prefix
    EXPECT_EQ(std::memcmp(p, "1234", 4), 0);
    ZFree(p);
    EXPECT_EQ(TaggedHeap::calls.size(), 2u);
}

} // namespace
