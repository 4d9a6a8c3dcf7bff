#include "engine/wall_clock.h"

#include <atomic>
#include <cstdint>

namespace engine {
namespace {
// The fixed instant as system_clock ticks; read from logging threads, hence atomics.
std::atomic<bool> g_fixed{false};
std::atomic<std::int64_t> g_ticks{0};
}  // namespace

WallClock::time_point WallClock::Now() {
  if (g_fixed.load(std::memory_order_acquire)) {
    return time_point(time_point::duration(g_ticks.load(std::memory_order_relaxed)));
  }
  return std::chrono::system_clock::now();
}

void WallClock::SetFixed(time_point tp) {
  g_ticks.store(static_cast<std::int64_t>(tp.time_since_epoch().count()), std::memory_order_relaxed);
  g_fixed.store(true, std::memory_order_release);
}

void WallClock::ClearFixed() {
  g_fixed.store(false, std::memory_order_release);
}

bool WallClock::IsFixed() {
  return g_fixed.load(std::memory_order_acquire);
}

}  // namespace engine
