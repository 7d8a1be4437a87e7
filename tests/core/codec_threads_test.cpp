// The one-time set-ups of the codecs, raced from several threads in a fresh process:
// the name map of the encoding lookup and the reverse tables of the code pages.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/ZEncoding.h"

TEST(CodecSetUp, FirstUseFromSeveralThreads) {
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            ++ready;
            while (ready.load() < kThreads) {
            }
            const ZEncoding::Codec* codec = ZEncoding::GetCodec(ZString("koi8-r"));
            ZString text;
            text.AppendWide(u"\u0430\u0431\u2500x", 4);
            for (int i = 0; i < 200; ++i) {
                ZBuffer bytes = codec->Encode(text, false);
                if (bytes.GetSize() != 4 || bytes.GetData()[0] != 0xC1 || bytes.GetData()[1] != 0xC2 ||
                    bytes.GetData()[2] != 0x80 || bytes.GetData()[3] != 'x')
                    ++wrong;
            }
            if (ZEncoding::GetCodec(ZString("latin2")) != ZEncoding::GetTableCodec(2)) ++wrong;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}
