#pragma once

#include <cstdint>

namespace mabeluta::platform {

// The program's one pseudo-random sequence: a linear congruential generator with 15-bit
// output, the same numbers on every platform for the same seed. Seeded once from the clock
// by the program; tests seed it themselves.
class Random {
 public:
  static constexpr int kMax = 32767;

  explicit Random(uint32_t seed = 1) : state_(seed) {}
  void seed(uint32_t seed) { state_ = seed; }
  // The next value, 0..32767.
  int next();

 private:
  uint32_t state_;
};

// Seconds of calendar time, for the one seeding at start-up.
uint32_t clockSeed();

}  // namespace mabeluta::platform
