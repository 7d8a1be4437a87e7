#pragma once
// Markup text parsed into an item, a root control to load it into, and the message of a failure.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "controls/ZControlMarkupTags.h"
#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/control/ZPanel.h"
#include "gui/markup/ZXmlLoader.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "tests/gui/WindowKit.h"

// The controls' tags must be in the hook before the registry fills on the first lookup.
inline void InstallTags() {
    ZInstallControlMarkupTags();
    ZControl::ZXmlLoader::RegisterAll();
}

inline std::unique_ptr<ZXmlItem> Parse(const std::string& text) {
    auto root = std::make_unique<ZXmlItem>();
    ZMemoryStream stream;
    stream.Write(text.data(), int32_t(text.size()));
    stream.Seek(0, 0);
    EXPECT_TRUE(root->LoadFromStream(stream)) << text;
    return root;
}

// The message of the ZException the call throws ("" when none).
inline std::string FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ZException& e) {
        return Ascii(e.GetMessage());
    }
    return "";
}

// A parentless unframed panel that markup is loaded into.
class MarkupRoot : public ZPanel {
public:
    MarkupRoot() : ZPanel(nullptr, ZString("root"), false) {}
    ZControl* Child(size_t i) const { return GetChildren().at(i); }
};
