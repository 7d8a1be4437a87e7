/*
 * Runs the clipboard wrapper against the system clipboard: raw buffers, streams, text and XML
 * trees are stored and read back, and failures are checked by their message prefix. The system
 * clipboard is shared state, so the fixture empties it before each test, and the tests should not
 * run in parallel with others that use it. A helper thread holds the clipboard open to provoke the
 * opening errors, and also shows that the wrapper has closed it after a failure.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlClipboard.h"
#include "io/ZXmlItem.h"
#include "platform/win32/Clipboard.h"
#include "tests/io/StreamTestSupport.h"

namespace {

// Starts every test from an empty clipboard.
class Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion: if another program holds the clipboard, the test body does not run on
        // leftover contents.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }
};

// Takes exactly the given bytes and adds no terminator, so zero bytes inside survive the trip.
ZBuffer BufferOf(const std::string& bytes) {
    ZBuffer buffer = ZBuffer::WithSize(int32_t(bytes.size()));
    std::memcpy(buffer.GetData(), bytes.data(), bytes.size());
    return buffer;
}

std::string BytesOf(const ZBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), size_t(buffer.GetSize()));
}

// Lets a ZException pass through, so it also serves as the failing action in ExpectClipboardError.
std::string Get(int32_t format) {
    ZBuffer data;
    ZClipboard::GetData(format, data);
    return BytesOf(data);
}

// Expects a clipboard error: the prefix, directly followed by a non-empty system text.
void ExpectClipboardError(const std::function<void()>& action, const std::string& prefix) {
    try {
        action();
        // Reached only when the action returned normally; the failure is recorded and the test
        // goes on.
        ADD_FAILURE() << "no exception, expected " << prefix;
    } catch (const ZException& e) {
        std::string message = streamtest::Utf8(e.GetMessage());
        EXPECT_EQ(message.substr(0, prefix.size()), prefix);
        // The system text depends on the error and the language of Windows, so only its presence
        // is checked.
        EXPECT_GT(message.size(), prefix.size()) << message;
        EXPECT_EQ(e.GetCode(), 0);
    }
}

// Holds the clipboard open on another thread until released.
class OtherOpener {
public:
    // Returns only after the thread has tried to open the clipboard, so a test can rely on
    // Opened() at once. A failed attempt also sets ready_; otherwise the constructor would wait
    // forever.
    OtherOpener()
        : thread_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              opened_ = OpenClipboard(nullptr) != 0;
              ready_ = true;
              changed_.notify_all();
              // Waiting gives up the mutex, which lets the constructor and destructor take it. The
              // thread then closes the clipboard itself, because it belongs to the thread that
              // opened it.
              changed_.wait(lock, [this] { return released_; });
              if (opened_) CloseClipboard();
          }) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers a notification sent before this wait began.
        changed_.wait(lock, [this] { return ready_; });
    }
    ~OtherOpener() {
        {
            // The lock must end before the join: the thread needs the mutex to leave its wait, and
            // joining while holding it would deadlock.
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    // Needs no lock: the flag is written before ready_ under the mutex, the constructor has waited
    // for that, and it does not change afterwards.
    bool Opened() const { return opened_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool opened_ = false, ready_ = false, released_ = false;
    // Declared last because members are initialised in declaration order: the thread starts at
    // once and uses the mutex, condition and flags above.
    std::thread thread_;
};

} // namespace

TEST_F(Clipboard, NamedFormatsKeepTheirNumberInAnyCase) {
    int32_t settings = ZClipboard::RegisterFormat("ZAudioPluginSettings");
    // Windows numbers registered formats from 0xC000 to 0xFFFF; an empty name gives 0 instead.
    EXPECT_GE(settings, 0xC000);
    EXPECT_EQ(ZClipboard::RegisterFormat("ZAudioPluginSettings"), settings);
    EXPECT_EQ(ZClipboard::RegisterFormat(streamtest::Text("zaudiopluginSETTINGS")), settings);
    int32_t color = ZClipboard::RegisterFormat("OrvanelColor");
    EXPECT_NE(color, settings);
    EXPECT_GE(color, 0xC000);
    EXPECT_EQ(ZClipboard::RegisterFormat(""), 0);
}

TEST_F(Clipboard, DataAndStreamsComeBackExactly) {
    int32_t format = ZClipboard::RegisterFormat("OrvanelModulator");
    ZClipboard::SetData(format, BufferOf(std::string("a\0b", 3)));
    EXPECT_EQ(Get(format), std::string("a\0b", 3));
    ZClipboard::SetData(format, ZBuffer()); // empty: nothing changes
    EXPECT_EQ(Get(format), std::string("a\0b", 3));

    ZMemoryStream stream;
    stream.Reserve(64);
    stream.Write("12345", 5);
    ZClipboard::SetStream(format, stream);
    ZMemoryStream back;
    // Old contents in the target must be replaced, not appended to or left behind the new data.
    back.Write("old", 3);
    ZClipboard::GetStream(format, back);
    EXPECT_EQ(back.GetSize(), 5); // the capacity beyond the size stays behind
    EXPECT_EQ(back.GetPosition(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetData()), 5), "12345");

    // A buffer shared with others gets its own copy.
    ZBuffer target = BufferOf("keep");
    // Both buffers refer to the same bytes here, so reading into one must not show through the
    // other.
    ZBuffer other = target;
    ZClipboard::GetData(format, target);
    EXPECT_EQ(BytesOf(target), "12345");
    EXPECT_EQ(BytesOf(other), "keep");
}

TEST_F(Clipboard, TextAndItsFallback) {
    int32_t format = ZClipboard::RegisterFormat("OrvanelColor");
    ZClipboard::SetData(format, BufferOf("x"));
    ZString text = streamtest::Text("Grüße € 😀");
    ZClipboard::SetText(text);
    EXPECT_EQ(streamtest::Utf8(ZClipboard::GetText()), "Grüße € 😀");
    EXPECT_FALSE(IsClipboardFormatAvailable(UINT(format))); // SetText empties first
    ZBuffer units;
    ZClipboard::GetData(ZClipboard::FormatUnicodeText, units);
    // The text has 10 UTF-16 units, two of them for the emoji, so 2 * (10 + 1) = 22 bytes are
    // expected.
    EXPECT_EQ(units.GetSize(), 2 * (text.GetLength() + 1)); // with the terminating NUL

    // No Unicode text, and nothing converts one format into another: the 8-bit text.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    // The data is 10 bytes long, but GetText must stop at the zero after the first 5.
    ZClipboard::SetData(ZClipboard::FormatText, BufferOf(std::string("plain\0rest", 10)));
    EXPECT_EQ(streamtest::Utf8(ZClipboard::GetText()), "plain");
    ExpectClipboardError([] { Get(ZClipboard::FormatUnicodeText); }, "No data present in clipboard. ");
}

TEST_F(Clipboard, EmptyClipboardAndFailuresCloseIt) {
    ExpectClipboardError([] { ZClipboard::GetText(); }, "No data present in clipboard. ");
    ExpectClipboardError([] { ZClipboard::SetData(0, BufferOf("x")); }, "Error accessing clipboard. ");
    // Each failure closed the clipboard again, so another thread can open it.
    OtherOpener other;
    EXPECT_TRUE(other.Opened());
}

TEST_F(Clipboard, HeldOpenByAnotherThread) {
    int32_t format = ZClipboard::RegisterFormat("OrvanelMultiParameter");
    ZClipboard::SetData(format, BufferOf("before"));
    {
        OtherOpener other;
        ASSERT_TRUE(other.Opened());
        // Writing and reading fail with different prefixes while the clipboard is held: writing
        // reports the opening, reading the access.
        ExpectClipboardError([&] { ZClipboard::SetData(format, BufferOf("x")); },
                             "Error opening system clipboard. ");
        ExpectClipboardError([&] { ZClipboard::SetText("x"); }, "Error opening system clipboard. ");
        ExpectClipboardError([&] { Get(format); }, "Error accessing clipboard. ");
    }
    // The refused writes must not have emptied the clipboard or replaced its data.
    EXPECT_EQ(Get(format), "before");
}

TEST_F(Clipboard, XmlCopiedAndPastedGivesAnEqualTree) {
    ZXmlItem item;
    item.SetName("settings");
    item.SetAttribute("version", int32_t(3));
    // Characters outside ASCII and the markup characters & < > test both the encoding and the
    // escaping.
    item.SetAttribute(streamtest::Text("name"), streamtest::Text("Bässe & <Höhen>"));
    ZXmlItem* band = item.AddSubItem("band");
    band->SetAttribute("gain", 0.5);
    band->SetText(streamtest::Text("text \"quoted\" €"));
    item.AddSubItem("empty");

    int32_t format = ZClipboard::RegisterFormat("ZAudioPluginSettings");
    ZCopyXMLToClipboard(format, item);
    ZXmlItem pasted;
    // Pasting must replace the whole tree. If this attribute survived, the last check would read
    // "1" instead of the default "gone".
    pasted.SetAttribute("stale", "1");
    ZPasteXMLFromClipboard(format, pasted);

    // Trees are compared through their serialised bytes, which cover nested items, attributes and
    // text in one step.
    auto compact = [](const ZXmlItem& tree) {
        ZMemoryStream stream;
        tree.WriteToStream(stream, true);
        return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
    };
    EXPECT_EQ(compact(pasted), compact(item));
    EXPECT_EQ(streamtest::Utf8(pasted.GetName()), "settings");
    EXPECT_EQ(streamtest::Utf8(pasted.GetAttribute("name", "")), "Bässe & <Höhen>");
    EXPECT_EQ(streamtest::Utf8(pasted.GetAttribute("stale", "gone")), "gone");
}
