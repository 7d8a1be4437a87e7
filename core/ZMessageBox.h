#pragma once
// The plain system message box, for where nothing else can report (the library entry,
// missing resources, fatal errors): no owner window, the system's default caption and
// the warning icon.

#include "core/ZString.h"

void ZMessageBox(const ZString& text);

// The system message box with "Fatal exception occured. Please contact the developer.", for an
// exception of unknown kind that reached a program's entry.
void ZShowFatalExceptionMessage();
