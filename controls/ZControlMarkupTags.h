#pragma once
// The markup tags of the standard controls: installed into the markup loader's registration
// hook when the library is loaded; call ZInstallControlMarkupTags before the first markup lookup
// where that start-up object may not be linked in (a program linking the static targets).

void ZInstallControlMarkupTags();
