// The model test's operations: one row each in OPERATIONS (a name, a weight, what it does), so a
// new public call joins the test as one more row. Each draws its arguments from the state's
// generator and calls only the public interface.
#pragma once

#include <cstdint>
#include <string>

namespace model {

// A small seeded generator (splitmix64): the same seed gives the same draws everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1 (0 when n < 1).
    int32_t below(int32_t n) { return n < 1 ? 0 : static_cast<int32_t>(next() % static_cast<uint64_t>(n)); }
    // lo .. hi, both included.
    int32_t between(int32_t lo, int32_t hi) { return lo + below(hi - lo + 1); }
    bool chance(int32_t percent) { return below(100) < percent; }
    // A generator of its own, seeded from this one's next draw.
    Rng split() { return Rng(next()); }

private:
    uint64_t state_;
};

// What the operations share: the generator of the operation running and the screen's shape.
struct State {
    Rng* rng;
    int32_t mode = 0;  // 0: opened by size
    int32_t width = 0, height = 0, depth = 0, pages = 1, flags = 0;
    explicit State(Rng& r) : rng(&r) {}
};

struct Operation {
    const char* name;
    int32_t weight;
    void (*run)(State& state);
    // For an operation the window's driver carries out: fills request (a line for the driver)
    // and returns true, or returns false where it cannot be done (in the browser).
    bool (*window_request)(State& state, std::string& request) = nullptr;
    // The chance in percent that the window is checked right after it (besides the sequence's end).
    int32_t check_percent = 12;
};

// Opens a windowed screen drawn from the generator (a mode of depth 1, 2, 4 or 8, or a mode or a
// size at depth 8, 15, 16, 24 or 32); false when none opens.
bool open_random_screen(State& state);

// An operation of the table, drawn by weight.
const Operation& pick_operation(Rng& rng);

}  // namespace model
