#pragma once
// Where a value lives: an outside variable (bound), the holder's own copy (copied), or nowhere in
// particular (empty: the receiver keeps its own storage and takes nothing).

template <class T>
class ZBoundValue {
public:
    T copy{};
    T* target;
    bool assigned;

    // Empty: the receiver uses its own storage without taking anything.
    ZBoundValue() : target(&copy), assigned(false) {}
    // Copied: the receiver starts from the value in its own storage.
    ZBoundValue(const T& value) : copy(value), target(&copy), assigned(true) {}
    // Bound: the receiver reads and writes the outside variable directly.
    explicit ZBoundValue(T* variable) : target(variable), assigned(true) {
        if (!target) {
            target = &copy;
            assigned = false;
        }
    }

    // A copy keeps pointing at an outside variable, or at its own copy otherwise.
    ZBoundValue(const ZBoundValue& other)
        : copy(other.copy), target(other.IsBound() ? other.target : &copy), assigned(other.assigned) {}
    ZBoundValue& operator=(const ZBoundValue& other) {
        if (this != &other) {
            copy = other.copy;
            target = other.IsBound() ? other.target : &copy;
            assigned = other.assigned;
        }
        return *this;
    }

    static ZBoundValue Bound(T& variable) { return ZBoundValue(&variable); }
    static ZBoundValue Copied(const T& value) { return ZBoundValue(value); }
    static ZBoundValue Empty() { return ZBoundValue(); }

    bool IsBound() const { return target != &copy; }

    // The embedded binding a value object keeps when it is built from a holder: the outside
    // variable for the bound form, otherwise its own copy, which takes the holder's copy only when
    // the holder carries a value (a zero value otherwise).
    static ZBoundValue Embed(const ZBoundValue& holder) {
        ZBoundValue b;
        if (holder.IsBound()) {
            b.target = holder.target;
        } else if (holder.assigned) {
            b.copy = holder.copy;
        }
        b.assigned = holder.assigned;
        return b;
    }

    T& Get() { return *target; }
    const T& Get() const { return *target; }
};
