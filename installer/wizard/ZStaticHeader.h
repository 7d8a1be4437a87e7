#pragma once
// The heading of a wizard page: a multi-line label showing its text as a red level-1 heading.

#include "controls/ZStatic.h"

class ZStaticHeader : public ZStaticMultiLine {
public:
    ZStaticHeader(ZControl* page, const ZString& name, const ZString& text);
    // An empty text shows nothing; any other is shown as the heading.
    void SetTitle(const ZString& text);
    const ZString& GetTitle() const { return title_; }

private:
    ZString title_;
};
