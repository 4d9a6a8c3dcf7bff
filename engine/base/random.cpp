/*
 * Keeps one process-wide generator of two 64-bit words; seeding and drawing take the same mutex,
 * so threads share a single sequence.
 */
#include "engine/base/random.h"

#include <mutex>

namespace engine {
namespace {
struct State {
  std::uint64_t s0 = 0;
  std::uint64_t s1 = 0;
  std::mutex mutex;
};

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// SplitMix advances the local seed, so the two calls mix different inputs and yield different
// words. The state therefore cannot be all zero, where the generator would stay stuck.
void Seed(State& s, std::uint64_t seed) {
  s.s0 = SplitMix(seed);
  s.s1 = SplitMix(seed);
}

State& GetState() {
  static State* s = [] {
    auto* st = new State;
    Seed(*st, 0);
    return st;
  }();
  return *s;
}

std::uint64_t Next() {
  State& s = GetState();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::uint64_t a = s.s0;
  const std::uint64_t b = s.s1;
  s.s0 = b;
  a ^= a << 23;
  s.s1 = a ^ b ^ (a >> 17) ^ (b >> 26);
  return s.s1 + b;
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
  State& s = GetState();
  std::lock_guard<std::mutex> lock(s.mutex);
  Seed(s, seed);
}

float Random::value() {
  // 24 random bits make every float in [0, 1) with spacing 2^-24 equally likely.
  return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
  // Scaling by 1 / (2^24 - 1) lets the largest draw, 16777215, give exactly 1, whereas value()
  // stays below 1.
  float u = static_cast<float>(Next() >> 40) * (1.0f / 16777215.0f);  // [0, 1] inclusive
  float span = max - min;
  return min + span * u;
}

}  // namespace engine
