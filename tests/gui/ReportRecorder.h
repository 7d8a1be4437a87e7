#pragma once
// What reaches the report hook of unexpected exceptions: the test's link wraps the hook
// (-Wl,--wrap) so that each text is recorded before the real hook runs. Include in one file of a
// test program.

#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"

static std::vector<std::string> Reports;
void WrappedReport(const ZString& where) __asm__("__wrap__Z22ZReportSystemExceptionRK7ZString");
void RealReport(const ZString& where) __asm__("__real__Z22ZReportSystemExceptionRK7ZString");
void WrappedReport(const ZString& where) {
    const ZString text = ZSystemExceptionText(where);
    std::string ascii;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        ascii += char(text.GetChar(i));
    Reports.push_back(ascii);
    RealReport(where);
}
