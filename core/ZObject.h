#pragma once
// Root of the framework's polymorphic classes, with the small shared pieces that many classes take
// from it: the empty default bodies, the bound-method invoker of handler records and the counter
// guard.

#include <cstdint>
#include <cstring>
#include <type_traits>

class ZObject {
public:
    ZObject() = default;
    ZObject(const ZObject&) = default;
    ZObject& operator=(const ZObject&) = default;
    // Owning containers and tables delete their elements through this destructor.
    virtual ~ZObject();

    // Shared default bodies: nothing, 0 and -1.
    void DoNothing() {}
    int32_t ReturnZero() const { return 0; }
    int32_t ReturnMinusOne() const { return -1; }
};

// A member-function pointer of any class, kept as bytes so that records of one type can hold
// handlers of many classes. Only the invoker made for the same class reads it back.
struct ZMethodPointer {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};

    template <class M>
    static ZMethodPointer From(M method) {
        static_assert(std::is_member_function_pointer_v<M> && sizeof(M) <= sizeof(bytes));
        ZMethodPointer p;
        std::memcpy(p.bytes, &method, sizeof(M));
        return p;
    }
    template <class M>
    M As() const {
        M method;
        std::memcpy(&method, bytes, sizeof(M));
        return method;
    }
    bool operator==(const ZMethodPointer& other) const {
        return std::memcmp(bytes, other.bytes, sizeof(bytes)) == 0;
    }
};

// The bound-method invoker: calls the stored method of T on the stored target with one argument.
// Handler records keep a pointer to the instance made for their handler's class.
template <class Base, class T, class Arg>
void ZInvokeBoundMethod(Base* target, const ZMethodPointer& method, Arg argument) {
    (static_cast<T*>(target)->*method.As<void (T::*)(Arg)>())(argument);
}

// Counts a scope: raises the counter on construction and lowers it again on destruction; without
// a counter it does nothing.
class ZCounterGuard {
public:
    explicit ZCounterGuard(int32_t* counter) : counter_(counter) {
        if (counter_) ++*counter_;
    }
    ZCounterGuard(const ZCounterGuard&) = delete;
    ZCounterGuard& operator=(const ZCounterGuard&) = delete;
    ~ZCounterGuard() {
        if (counter_) --*counter_;
    }

private:
    int32_t* counter_;
};
