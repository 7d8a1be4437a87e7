#pragma once
// The product's class with an editor on the headless window system, in a fresh data folder: the
// boxes it shows are recorded (with their default button and whether their message is markup),
// the browser and mail openers it starts are recording scripts first on PATH, and the editor's
// contents are counted instead of built.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/ZDialogScript.h"
#include "dialogs/ZMessageBoxes.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/controllers/ZControllerEditors.h"
#include "tests/gui/WindowKit.h"
#include "tests/io/net_test_server.h"
#include "tests/plugin/editor/EditorKit.h"
#include "tests/shell/effect/StateFixture.h"
#include "tests/support/TempPattern.h"

namespace menutest {

namespace fs = std::filesystem;
using statetest::Text;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A box as the user would have seen it.
struct Box {
    int32_t kind = 0; // ZDialogScript::Kind
    std::string message;
    bool defaultYes = false;
    bool markup = false; // the message is a parsed document, not plain text
    ZControl* parent = nullptr;
};

inline std::vector<Box>& Boxes() {
    static std::vector<Box> boxes;
    return boxes;
}

// Records the box and ends it with the queued answer, else as closing it would.
inline int32_t RecordBox(int32_t kind, const ZContentRef& message, ZControl* parent, const ZString&,
                         bool defaultYes, ZDialogScript::BoxAnswer& answer, uint64_t) {
    Box box;
    box.kind = kind;
    box.message = Text(message.GetText());
    box.defaultYes = defaultYes;
    box.markup = message.Get() && message.Get()->stml;
    box.parent = parent;
    Boxes().push_back(box);
    if (answer.action) answer.action();
    if (answer.modal) return answer.modal;
    return kind == ZDialogScript::QuestionBox ? ZControl::ModalNo : ZControl::ModalCancel;
}

// A server on 127.0.0.1 that answers one request with the reply and records it.
struct OneReplyServer {
    explicit OneReplyServer(std::string reply, int acceptMS = 5000)
        : server(
              [this, reply](int fd, int) {
                  server.Record(nettest::ReadRequest(fd));
                  nettest::SendAll(fd, reply);
                  return true;
              },
              1, acceptMS) {}
    nettest::RawServer server;
};

inline int32_t& ContentsBuilt() {
    static int32_t count = 0;
    return count;
}

inline void CountContents(ZOrvanelAudioEffectPlugin&) {
    ++ContentsBuilt();
}

class MenuTest : public WindowTest {
protected:
    void SetUp() override {
        // The roots take the test style (or the test's own), never one the styles' factory loads.
        ZSetStyleFactory(nullptr);
        WindowTest::SetUp();
        ZDialogScript::Reset();
        Boxes().clear();
        ZSetMessageBoxWindow(&RecordBox);
        // The shell's MIDI settings windows go with it.
        ZInstallControllerEditorHooks();
        ContentsBuilt() = 0;
        savedContents_ = ZGetMakerUIHooks().createEditorContents;
        ZGetMakerUIHooks().createEditorContents = &CountContents;

        std::string patternPattern = TempPattern("vandrel-menu-XXXXXX");
        char* pattern = patternPattern.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        fs::create_directories(scratch / "bin");
        fs::create_directories(scratch / "empty");
        openerLog = scratch / "openers";
        for (const char* helper : {"xdg-open", "xdg-email"}) {
            const fs::path script = scratch / "bin" / helper;
            std::ofstream(script) << "#!/bin/sh\n"
                                  << "line=\"" << helper << "\"\n"
                                  << "for a in \"$@\"; do line=\"$line [$a]\"; done\n"
                                  << "printf '%s\\n' \"$line\" >> '" << openerLog.string() << "'\n";
            chmod(script.c_str(), 0755);
        }
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "/usr/bin:/bin";
        setenv("PATH", ((scratch / "bin").string() + ":" + savedPath_).c_str(), 1);

        rig = std::make_unique<statetest::Rig<ZOrvanelAudioEffectPlugin>>();
        data = std::getenv("XDG_DATA_HOME");
        rig->plugin.SetHostAdapter(&host);
    }
    void TearDown() override {
        if (rig) rig->plugin.DestroyEditor();
        rig.reset();
        ZGetMakerUIHooks().createEditorContents = savedContents_;
        ZSetMessageBoxWindow(nullptr);
        ZDialogScript::Reset();
        setenv("PATH", savedPath_.c_str(), 1);
        WindowTest::TearDown();
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    ZOrvanelAudioEffectPlugin& Plugin() { return rig->plugin; }
    // The editor, made on first use.
    ZControl* Editor() {
        if (!Plugin().GetEditor()) Plugin().CreateEditor();
        return Plugin().GetEditor();
    }

    fs::path GlobalConfiguration() const { return data / "Orvanel" / "Vandrel" / "GlobalConfiguration.xml"; }
    fs::path StyleFile() const { return data / "Orvanel" / "Vandrel" / "Style.cfg"; }
    fs::path PluginConfiguration() const { return data / "Orvanel" / "ZPluginConfiguration.xml"; }
    // The plug-in configuration naming the maker's server.
    void SetServer(const std::string& host) {
        WriteFile(PluginConfiguration(),
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration MakerServerHost=\"" + host +
                      "\"/>\n");
    }

    void UseServer(uint16_t port) { SetServer("127.0.0.1:" + std::to_string(port)); }

    // The openers started so far, in order, waiting (up to 10 s) until there are count of them.
    std::vector<std::string> Openers(size_t count) {
        std::vector<std::string> lines;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            lines.clear();
            std::istringstream in(ReadFile(openerLog));
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < end);
        return lines;
    }
    // No opener can be found on PATH any more.
    void WithoutOpeners() { setenv("PATH", (scratch / "empty").string().c_str(), 1); }

    std::unique_ptr<statetest::Rig<ZOrvanelAudioEffectPlugin>> rig;
    editortest::HostAdapter host;
    fs::path data, scratch, openerLog;

private:
    void (*savedContents_)(ZOrvanelAudioEffectPlugin&) = nullptr;
    std::string savedPath_;
};

} // namespace menutest
