/*
 * Defines the style interface's destructor out of line; it adds nothing.
 */
#include "styles/base/ZBaseStyle.h"

ZBaseStyle::~ZBaseStyle() = default;
