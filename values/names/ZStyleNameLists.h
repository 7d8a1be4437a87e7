/*
 * Holds constant arrays of lower-case ASCII names in which position carries the meaning, so
 * inserting, removing or reordering an entry shifts the values of the names around it. Being
 * inline constexpr, each array is one object shared by all sources that include the header. A
 * table defined over one with ZENUM_NAMES_DEFINE must declare the same count or its static_assert
 * stops the build, but two swapped names pass that check. Names in a list must differ by more than
 * case, since the table's lookup folds it.
 */
#pragma once
// The name lists of the style's standard icons, bitmaps, colours, fonts and metrics, index =
// value. The values' name tables and the markup's lookups both read them.

inline constexpr const char* const ZStdIconNameList[] = {
    "left",          "right",          "up",        "down",        "add",     "delete",
    "moveup",        "movedown",       "duplicate", "report",      "list",    "eye",
    "plus",          "minus",          "mul",       "div",         "close",   "maximize",
    "unmaximize",    "minimize",       "help",      "collapse",    "load",    "save",
    "saveas",        "deletefile",     "directory", "directoryup", "cancel",  "ok",
    "default",       "enable",         "pencil",    "selector",    "eraser",  "arrow",
    "clipboardcopy", "clipboardpaste", "process",   "play",        "pause",   "zoomin",
    "zoomout",       "zoomdefault",    "bullet1",   "bullet2",     "bullet3", "checkboxoff",
    "checkboxon",    "checkboxgrayed", "www",       "mail",        "phone"};
// In a name table over these five, hashing one letter puts yes, question and exclamation in slot
// 4, no and notice in slot 1. With two letters the home slots are 2, 4, 4, 3, 3 in list order, at
// most two names each, so the builder stops at L = 2.
inline constexpr const char* const ZStdBitmapNameList[] = {"yes", "no", "notice", "question", "exclamation"};
inline constexpr const char* const ZStdColorNameList[] = {"text", "shape", "highlight", "light",
                                                          "dark", "red",   "green",     "blue"};
// The digit in a name is not its value: large1 is index 4, large4 is 7.
inline constexpr const char* const ZStdFontNameList[] = {"normal", "bold",   "italic", "small",
                                                         "large1", "large2", "large3", "large4"};
// The three menubar names share their first seven letters, so a name table over this list needs a
// hash length of at least 8 to keep every slot to two names.
inline constexpr const char* const ZStyleMetricNameList[] = {"deflayoutspace",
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
