// The ways a written value s meets the target's value d under it, for any width of unsigned
// integer: shared by the drawing routines of each write mode and by the block puts.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace pscreen {

struct CopyOp {
    template <typename T>
    static T op(T, T s) {
        return s;
    }
};
struct XorOp {
    template <typename T>
    static T op(T d, T s) {
        return static_cast<T>(d ^ s);
    }
};
struct OrOp {
    template <typename T>
    static T op(T d, T s) {
        return static_cast<T>(d | s);
    }
};
struct AndOp {
    template <typename T>
    static T op(T d, T s) {
        return static_cast<T>(d & s);
    }
};

// Writes v at `at` (no alignment needed) as Op combines it with what is there.
template <typename P, typename Op>
inline void write_op(uint8_t* at, P v) {
    P d;
    if constexpr (!std::is_same_v<Op, CopyOp>) {
        std::memcpy(&d, at, sizeof(P));
        v = Op::template op<P>(d, v);
    }
    std::memcpy(at, &v, sizeof(P));
}

}  // namespace pscreen
