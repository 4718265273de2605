#pragma once

#include <functional>

namespace kestrin {

// A two-way value a view does not own: read and written through its owner. A view that only
// reads a value takes a setter instead, which the owner calls.
template<class T>
struct Binding
{
    std::function<T()> get;
    std::function<void(T)> set;

    // A binding that always reads `value` and ignores writes.
    static Binding constant(T value)
    {
        return Binding {[value] { return value; }, [](T) {}};
    }
};

using BoolBinding = Binding<bool>;

} // namespace kestrin
