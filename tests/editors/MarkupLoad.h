#pragma once
// Builds controls from markup text under a panel of its own, as a window's markup would.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "controls/ZControlMarkupTags.h"
#include "gui/control/ZPanel.h"
#include "gui/markup/ZXmlLoader.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

inline std::unique_ptr<ZPanel> LoadMarkup(const std::string& text) {
    ZInstallControlMarkupTags();
    auto root = std::make_unique<ZPanel>(nullptr, ZString("root"), false);
    ZXmlItem item;
    ZMemoryStream stream;
    stream.Write(text.data(), int32_t(text.size()));
    stream.Seek(0, 0);
    EXPECT_TRUE(item.LoadFromStream(stream));
    root->LoadFromXml(item);
    return root;
}
