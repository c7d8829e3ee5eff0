/*
 * Each call steps the 32-bit state and returns bits 16 to 30.
 */
#include "platform/Random.h"

#include <ctime>

namespace mabeluta::platform {

int Random::next() {
  // Wraps mod 2^32: from seed 1, the first next() gives 16838.
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<int>((state_ >> 16) & 0x7fffu);
}

uint32_t clockSeed() {
  return static_cast<uint32_t>(std::time(nullptr));
}

}  // namespace mabeluta::platform
