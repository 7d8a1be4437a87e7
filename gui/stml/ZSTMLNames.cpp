#include "gui/stml/ZSTMLNames.h"

#include "values/names/ZEnumNameTable.h"

namespace {

const char* const IconNames[] = {
    "left",          "right",          "up",        "down",        "add",     "delete",
    "moveup",        "movedown",       "duplicate", "report",      "list",    "eye",
    "plus",          "minus",          "mul",       "div",         "close",   "maximize",
    "unmaximize",    "minimize",       "help",      "collapse",    "load",    "save",
    "saveas",        "deletefile",     "directory", "directoryup", "cancel",  "ok",
    "default",       "enable",         "pencil",    "selector",    "eraser",  "arrow",
    "clipboardcopy", "clipboardpaste", "process",   "play",        "pause",   "zoomin",
    "zoomout",       "zoomdefault",    "bullet1",   "bullet2",     "bullet3", "checkboxoff",
    "checkboxon",    "checkboxgrayed", "www",       "mail",        "phone"};
const char* const BitmapNames[] = {"yes", "no", "notice", "question", "exclamation"};
const char* const ColorNames[] = {"text", "shape", "highlight", "light", "dark", "red", "green", "blue"};
const char* const FontNames[] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};
const char* const MetricNames[] = {"deflayoutspace",
                                   "scrollerlayoutspace",
                                   "xspaceinzcontent",
                                   "yspaceinzcontent",
                                   "xborderinzcontent",
                                   "yborderinzcontent",
                                   "defaultlistboxitemheight",
                                   "listboxitemcheckboxsize",
                                   "defaulttreeitemheight",
                                   "treeitemcheckboxsize",
                                   "alphaenabled",
                                   "alphadisabled",
                                   "tabsetleftsize",
                                   "tabsetrightsize",
                                   "tabsetoverlapsize",
                                   "menubarleftsize",
                                   "menubarrightsize",
                                   "menubaroverlapsize",
                                   "checkboxiconsize",
                                   "maxstdiconsizex",
                                   "maxstdiconsizey",
                                   "maxstdbitmapsizex",
                                   "maxstdbitmapsizey",
                                   "hsplittersize",
                                   "vsplittersize",
                                   "windowbordersizex",
                                   "windowbordersizey"};

template <int32_t N>
constexpr int32_t CountOf(const char* const (&)[N]) {
    return N;
}

ZEnumNameTableBase iconTable(IconNames, CountOf(IconNames), 0);
ZEnumNameTableBase bitmapTable(BitmapNames, CountOf(BitmapNames), 0);
ZEnumNameTableBase colorTable(ColorNames, CountOf(ColorNames), 0);
ZEnumNameTableBase metricTable(MetricNames, CountOf(MetricNames), 0);
ZEnumNameTableBase fontTable(FontNames, CountOf(FontNames), 0);

} // namespace

namespace ZSTMLNames {

int32_t FindStdIcon(const ZString& name) {
    return iconTable.Find(name);
}
int32_t FindStdBitmap(const ZString& name) {
    return bitmapTable.Find(name);
}
int32_t FindStdColor(const ZString& name) {
    return colorTable.Find(name);
}
int32_t FindMetric(const ZString& name) {
    return metricTable.Find(name);
}
int32_t FindStdFont(const ZString& name) {
    return fontTable.Find(name);
}
ZString GetStdIconName(int32_t value) {
    return iconTable.GetName(value);
}

} // namespace ZSTMLNames
