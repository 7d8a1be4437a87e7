/*
 * Holds an error as two strings and a code, throws it through one helper, and words the report for
 * exceptions of other types.
 */
#include "core/ZException.h"

#include "core/ZFormat.h"

ZException::ZException(const ZString& text, const ZString& message, int32_t code)
    : text_(text), message_(message), code_(code) {}

ZException::ZException(const ZException& other)
    : text_(other.text_), message_(other.message_), code_(other.code_) {}

ZException& ZException::operator=(const ZException& other) {
    text_ = other.text_;
    message_ = other.message_;
    code_ = other.code_;
    return *this;
}

ZException::~ZException() {}

void ZThrow(const ZString& message, int32_t code) {
    // The exception object owns its strings, so they outlive the caller's message while the stack
    // unwinds.
    throw ZException(ZString(), message, code);
}

void ZDebugReport(ZString text) {
    (void)text;
}

ZString ZSystemExceptionText(const ZString& where) {
    // With where "ZFile::ExecuteMail" the result is "SYSTEM EXCEPTION! ZFile::ExecuteMail".
    return ZFormat("SYSTEM EXCEPTION! {0}").Arg(where).ToString();
}

void ZReportSystemException(const ZString& where) {
    // Runs inside catch (...) blocks, so an exception thrown here would leave the calling wrapper.
    ZDebugReport(ZSystemExceptionText(where));
}
