#pragma once
// Single fields that one thread writes while another reads them without a lock: each access is
// one indivisible (relaxed) operation on the plain field, so the field keeps its type, its place
// in its record and its stored form. A reader sees the old or the new value, never a torn one.

#include <atomic>
#include <type_traits>

template <class T>
inline T ZRelaxedLoad(const T& field) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <class T, class U>
inline void ZRelaxedStore(T& field, U value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::atomic_ref<T>(field).store(T(value), std::memory_order_relaxed);
}
