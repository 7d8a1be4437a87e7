// Shared byte buffers: sharing, attached memory, copy on write.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "core/ZBuffer.h"

namespace {

TEST(Buffer, NewBoxAndSharing) {
    ZBuffer a;
    EXPECT_FALSE(a.IsNull());
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetFlags(), 0);
    a.Allocate(8);
    std::memcpy(a.GetData(), "1234567", 8);
    {
        ZBuffer copy = a;
        EXPECT_EQ(copy.GetBox(), a.GetBox());
        EXPECT_EQ(a.GetRefCount(), 2);
    }
    // Dropping the copy leaves the box and its data with count 1.
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(a.GetData()), "1234567");

    ZBuffer b = ZBuffer::WithSize(4);
    ZBuffer::Box* old = b.GetBox();
    b = a; // drops b's old box, shares a's
    EXPECT_EQ(b.GetBox(), a.GetBox());
    EXPECT_NE(b.GetBox(), old);
    EXPECT_EQ(a.GetRefCount(), 2);
    b = b;
    EXPECT_EQ(a.GetRefCount(), 2);
    ZBuffer null = ZBuffer::Null();
    EXPECT_TRUE(null.IsNull());
    b = null;
    EXPECT_EQ(a.GetRefCount(), 1);
}

TEST(Buffer, AttachedDataIsNeverFreed) {
    std::vector<uint8_t> memory(16, 0xAB);
    {
        ZBuffer attached;
        attached.Attach(memory.data(), 16);
        EXPECT_EQ(attached.GetFlags() & ZBuffer::FlagNotOwned, ZBuffer::FlagNotOwned);
        ZBuffer copy = attached;
    } // the last handle deletes the box, not the data (asan would report a bad free)
    EXPECT_EQ(memory[15], 0xAB);
}

TEST(Buffer, UnshareAndResizeCopy) {
    uint8_t memory[4] = {1, 2, 3, 4};
    ZBuffer attached = ZBuffer::Borrowed(memory, 4);
    ZBuffer holder = attached;
    attached.Resize(8); // attached memory gets an owned copy before it grows
    EXPECT_TRUE(attached.IsOwned());
    EXPECT_EQ(attached.GetSize(), 8);
    EXPECT_EQ(attached.GetData()[3], 4);
    EXPECT_EQ(holder.GetData(), memory);
    EXPECT_EQ(holder.GetRefCount(), 1);

    ZBuffer shared = attached;
    shared.Unshare();
    EXPECT_NE(shared.GetData(), attached.GetData());
    EXPECT_EQ(shared.GetData()[2], 3);
    shared.Resize(0);
    EXPECT_EQ(shared.GetSize(), 0);
    EXPECT_EQ(shared.GetData(), nullptr);
}

TEST(Buffer, CountsChangeAtomically) {
    ZBuffer a = ZBuffer::WithSize(32);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&a] {
            for (int i = 0; i < 5000; ++i) {
                ZBuffer copy = a;
                ZBuffer again(copy);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(a.GetRefCount(), 1);
}

} // namespace
