/*
 * Defines the one shared instance of each character filter; the filters hold no data, so a single
 * constant object can serve every caller.
 */
#include "core/ZCharFilter.h"

const ZCharFilter::AllFilter ZCharFilter::AllFilter::Instance;
const ZCharFilter::LettersFilter ZCharFilter::LettersFilter::Instance;
const ZCharFilter::AlphaFilter ZCharFilter::AlphaFilter::Instance;
const ZCharFilter::AlphaStrictFilter ZCharFilter::AlphaStrictFilter::Instance;
const ZCharFilter::IntegerHexaFilter ZCharFilter::IntegerHexaFilter::Instance;
const ZCharFilter::IntegerFilter ZCharFilter::IntegerFilter::Instance;
const ZCharFilter::FloatFilter ZCharFilter::FloatFilter::Instance;
