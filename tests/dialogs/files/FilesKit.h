/*
 * Builds a disposable home on the real disk and points the process environment at it, so that
 * tests can create, rename and delete folders freely. SetUp keeps the old variables in saved
 * before it overrides them, and TearDown puts them back before it deletes the tree. The helpers
 * take paths relative to base, which SetUp must have filled first. A derived fixture that
 * overrides either method has to call the one here as well.
 */
#pragma once
// A temporary folder tree per test, the user folders pointed into it, and the dialog script
// reset around each test.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/ZDialogScript.h"
#include "tests/controls/list/ListKit.h"
#include "tests/support/TempPattern.h"

class FilesTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        ZDialogScript::Reset();
        std::string patternPattern = TempPattern("vandrel-select-XXXXXX");
        // mkdtemp writes the unique name over the X characters, so it needs a writable buffer.
        char* pattern = patternPattern.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base = pattern;
        for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"}) {
            // An unset variable is kept apart from one set to an empty string, so that TearDown
            // can unset it again.
            const char* value = getenv(name);
            saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        Folder("home/Documents");
        Folder("home/Desktop");
        setenv("HOME", (base + "/home").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (base + "/home/Documents").c_str(), 1);
        setenv("XDG_DESKTOP_DIR", (base + "/home/Desktop").c_str(), 1);
    }
    void TearDown() override {
        ZDialogScript::Reset();
        for (auto& [name, value] : saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        std::error_code ignored;
        // A test may have taken rights away from a folder, which would stop its removal. Each
        // entry gets its rights back before the iterator descends into it.
        for (auto& entry : std::filesystem::recursive_directory_iterator(base, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(base, ignored);
        ListTest::TearDown();
    }
    void Folder(const std::string& relative) { std::filesystem::create_directories(base + "/" + relative); }
    // Missing parent folders are made first; an existing file is overwritten.
    void File(const std::string& relative, const std::string& text = "x") {
        std::filesystem::create_directories(std::filesystem::path(base + "/" + relative).parent_path());
        std::ofstream(base + "/" + relative) << text;
    }
    // The status is that of a link itself, so a link whose target is gone still counts as
    // existing.
    bool Exists(const std::string& relative) {
        return std::filesystem::exists(std::filesystem::symlink_status(base + "/" + relative));
    }
    // An empty path gives base itself, without a trailing slash.
    ZString Z(const std::string& relative) const {
        return ZString::Copy8Bit((relative.empty() ? base : base + "/" + relative).c_str());
    }
    static ZString Z8(const std::string& text) { return ZString::Copy8Bit(text.c_str()); }
    // The boxes and prompts shown since the last call: their kinds and messages.
    static std::vector<std::string> Shown() {
        // An entry is the kind's number, a colon and the message, as in "2:Enter new directory
        // name".
        std::vector<std::string> out;
        for (const ZDialogScript::Shown& s : ZDialogScript::TakeShown())
            out.push_back(std::to_string(int(s.kind)) + ":" + Text(s.message));
        return out;
    }
    std::string base;
    std::map<std::string, std::optional<std::string>> saved;
};
