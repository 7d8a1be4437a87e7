#pragma once
// How an edit reports a failure to the user (a clipboard that cannot be read or written): the
// dialogs install their error box here when they are linked in; with none installed the
// message goes nowhere and the edit carries on unchanged.

#include "core/ZString.h"

class ZControl;

using ZEditErrorHook = void (*)(const ZString& message, ZControl* parent);
void ZSetEditErrorHook(ZEditErrorHook hook);
// Shows the message over the parent through the installed hook.
void ZShowEditError(const ZString& message, ZControl* parent);
