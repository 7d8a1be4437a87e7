// The plug-in library links this file whole: the windows it builds from markup find the standard
// controls' tags ("panel", "button", ...) in the markup registry.

#include "controls/ZControlMarkupTags.h"

namespace {

struct ZInstallMarkupTagsAtLoad {
    ZInstallMarkupTagsAtLoad() { ZInstallControlMarkupTags(); }
} installMarkupTagsAtLoad;

} // namespace
