#pragma once
// Help texts (STML with the help window's tag sets) as HTML for the documentation page.

#include "core/ZString.h"

// Converts the text in place: the help tag sets and the colour tags "cred", "cblue" and
// "cgreen" become spans of the same class, "<p>" a line break, "<l1>" a second-level and
// "<l2>"/"<l3>" a first-level heading. Only the exact spellings are converted (a tag with
// attributes or blanks is not).
//
// Help files are outside input, so the page keeps only the tags the conversion writes, "b",
// "i", "s" and "<img icon=NAME>" with a standard icon name (which the generator turns into
// a picture). Every other tag is dropped with its attributes, its text kept; a "<" that opens
// no tag becomes "&lt;" and an "&" that starts no entity "&amp;".
void ZConvertSTMLToHTML(ZString& text);
