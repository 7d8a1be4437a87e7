#pragma once
// The framework's one exception class, thrown by value and caught by reference.

#include <cstdint>

#include "core/ZString.h"

class ZException {
public:
    // Error categories (the third argument of every throw).
    enum Code : int32_t {
        General = 0,
        NotImplemented = 1,
        InvalidArgument = 2,
        InvalidData = 256,
        CannotOpen = 257,
        NotInitialized = 258,
        Socket = 512,
        HTTP = 513,
        Graphics = 768,
    };

    // text: a second text, empty at every throw of the framework; message: shown to users.
    ZException(const ZString& text, const ZString& message, int32_t code);
    ZException(const ZException& other);
    ZException& operator=(const ZException& other);
    virtual ~ZException();

    const ZString& GetText() const { return text_; }
    const ZString& GetMessage() const { return message_; }
    int32_t GetCode() const { return code_; }

private:
    ZString text_;
    ZString message_;
    int32_t code_;
};

// Throws ZException(empty text, message, code).
[[noreturn]] void ZThrow(const ZString& message, int32_t code = ZException::General);

// The report hook for unexpected exceptions: takes the text and does nothing else.
void ZDebugReport(ZString text);

// "SYSTEM EXCEPTION! {0}" filled with the catching function's name ("Class::Method").
ZString ZSystemExceptionText(const ZString& where);
// What an entry wrapper does with an exception other than ZException: builds the text above
// and hands a copy to ZDebugReport.
void ZReportSystemException(const ZString& where);

// The entry wrapper of calls that come from outside (hosts, the GUI, event handlers): a
// ZException ends the call with the neutral result, any other exception is reported under the
// operation's name ("Class::Method") and ends it the same way.
template <class R, class F>
R ZGuarded(const char* where, R neutral, F&& body) {
    try {
        return body();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString(where));
    }
    return neutral;
}

template <class F>
void ZGuarded(const char* where, F&& body) {
    try {
        body();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString(where));
    }
}
