#pragma once
// How an edit reports a failure to the user (a clipboard that cannot be read or written): the
// error box over the edit's window; the edit carries on unchanged.

#include "core/ZString.h"

class ZControl;

// Shows the message in the error box over the parent.
void ZShowEditError(const ZString& message, ZControl* parent);
