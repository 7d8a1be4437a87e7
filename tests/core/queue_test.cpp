// The float queue between blocks of different sizes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZArrayQueue.h"
#include "core/ZException.h"

namespace {

std::vector<float> Contents(const ZArrayQueue<float>& q) {
    // Relies on the waiting values lying in one piece from GetData on, also after earlier reads.
    return std::vector<float>(q.GetData(), q.GetData() + q.GetStored());
}

TEST(ZArrayQueue, ValuesLeaveInTheOrderTheyCame) {
    ZArrayQueue<float> q;
    EXPECT_EQ(q.GetStored(), 0);
    EXPECT_EQ(q.GetStorageCapacity(), 0);
    q.AppendFill(0.0f, 3);
    const float block[] = {1, 2, 3, 4, 5};
    q.Append(block, 5);
    EXPECT_EQ(Contents(q), (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 5}));
    float out[4];
    q.Read(out, 4);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(Contents(q), (std::vector<float>{2, 3, 4, 5}));
    q.Append(block, 2);
    q.Read(out, 3);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{2, 3, 4}));
    // The queue held 2, 3, 4, 5, 1, 2 before three were read, so what remains spans both appends.
    EXPECT_EQ(Contents(q), (std::vector<float>{5, 1, 2}));
    // A count of zero or below adds nothing and does not throw.
    q.Append(block, 0);
    q.AppendFill(9.0f, -1);
    EXPECT_EQ(q.GetStored(), 3);
}

TEST(ZArrayQueue, ReadingAllKeepsTheStorageAndReadingTooMuchChangesNothing) {
    ZArrayQueue<float> q;
    const float block[] = {1, 2, 3};
    q.Append(block, 3);
    int32_t capacity = q.GetStorageCapacity();
    // Filled with a value that is not in the queue, so a write by the failing Read would show.
    float out[4] = {-1, -1, -1, -1};
    try {
        q.Read(out, 4);
        FAIL();
    } catch (const ZException& e) {
        std::string s;
        for (int32_t i = 0; i < e.GetMessage().GetLength(); ++i)
            s += char(e.GetMessage().GetChar(i));
        EXPECT_EQ(s, "Not enough data in the queue.");
        EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_EQ(Contents(q), (std::vector<float>{1, 2, 3}));
    q.Read(out, 3);
    EXPECT_EQ(q.GetStored(), 0);
    EXPECT_EQ(q.GetStorageCapacity(), capacity);
    // The storage still counts its elements although none are waiting, so this is not the number
    // of values to read.
    EXPECT_GE(q.GetStorageCount(), 3);
}

TEST(ZArrayQueue, APrefilledDelayRunsWithoutGrowing) {
    ZArrayQueue<float> q;
    q.AppendFill(0.0f, 2048);
    std::vector<float> in(256), out(256);
    // Four blocks of warm-up let the storage settle before its size is noted.
    for (int block = 0; block < 4; ++block) {
        for (int i = 0; i < 256; ++i)
            in[i] = float(block * 256 + i + 1);
        q.Append(in.data(), 256);
        q.Read(out.data(), 256);
    }
    int32_t count = q.GetStorageCount(), capacity = q.GetStorageCapacity();
    for (int block = 4; block < 40; ++block) {
        for (int i = 0; i < 256; ++i)
            in[i] = float(block * 256 + i + 1);
        q.Append(in.data(), 256);
        q.Read(out.data(), 256);
        // 2048 samples are 8 blocks of 256. Blocks 4 to 7 still read zeros, block 8 starts with
        // sample 1, and block 10 with 2 * 256 + 1 = 513.
        ASSERT_EQ(out[0], block >= 8 ? float((block - 8) * 256 + 1) : 0.0f) << "the delay is 2048 samples";
    }
    EXPECT_EQ(q.GetStorageCount(), count);
    EXPECT_EQ(q.GetStorageCapacity(), capacity);
    // Each block adds and takes 256 values, so the prefill's length stays as the delay.
    EXPECT_EQ(q.GetStored(), 2048);
}

} // namespace
