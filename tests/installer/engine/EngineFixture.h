#pragma once
// A packed library from a template and a source tree, and controls that record what the file
// engine shows.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "controls/ZControlContent.h"
#include "controls/ZProgressBar.h"
#include "core/ZException.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZSetupFileProcessor.h"
#include "tests/installer/engine/TestTree.h"

namespace testtree {

class RecordingLabel : public ZControlContent {
public:
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> hold(lock_);
        return texts_;
    }

protected:
    void AdjustContent(ZContentRef& content) override {
        std::lock_guard<std::mutex> hold(lock_);
        texts_.push_back(Text(content.GetText()));
        EXPECT_EQ(content.GetTextFlags(), 24);
    }

private:
    std::mutex lock_;
    std::vector<std::string> texts_;
};

class RecordingBar : public ZProgressBar {
public:
    RecordingBar() : ZProgressBar(nullptr, "bar", 0, 100) {}
    void SetValue(double value) override {
        ZProgressBar::SetValue(value);
        std::lock_guard<std::mutex> hold(lock_);
        values_.emplace_back(GetMaximum(), value);
    }
    std::vector<std::pair<double, double>> Values() {
        std::lock_guard<std::mutex> hold(lock_);
        return values_;
    }

private:
    std::mutex lock_;
    std::vector<std::pair<double, double>> values_;
};

// A temporary folder with a source tree "src", a library packed from a template, and the
// library opened on its own file stream.
class Engine {
public:
    // "@" in the template stands for the temporary folder.
    void PackTemplate(std::string xml, int flags = 7) {
        for (size_t at; (at = xml.find('@')) != std::string::npos;)
            xml.replace(at, 1, dir.Path().string());
        Write(dir / "template.xml", xml);
        const std::string out = (dir / "lib.dat").string();
        ASSERT_EQ(Pack({"library", std::to_string(flags), (dir / "template.xml").string(),
                        (dir / "src").string(), out}),
                  0);
        library = std::make_unique<ZLargeResourceLibrary>();
        library->GetFileStream().Open(Z(out), ZStdFileStream::OpenRead);
        library->Open(&library->GetFileStream());
    }

    void Install() {
        processor.Process(*library, library.get(), &status, &label, &fileBar, &totalBar, false);
    }
    void Uninstall() { processor.Process(*library, nullptr, &status, &label, &fileBar, &totalBar, true); }

    TempDir dir;
    std::unique_ptr<ZLargeResourceLibrary> library;
    ZSetupFileProcessor processor;
    RecordingLabel status;
    RecordingLabel label;
    RecordingBar fileBar;
    RecordingBar totalBar;
};

} // namespace testtree
