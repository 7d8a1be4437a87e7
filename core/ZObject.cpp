#include "core/ZObject.h"

// Out of line, so the class's virtual table lives in one place.
ZObject::~ZObject() {}
