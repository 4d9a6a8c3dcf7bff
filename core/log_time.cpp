/*
 * Builds both time texts the same way: one wall-clock reading is split into local calendar fields
 * and microseconds, then appended to the caller's string as fixed-width digits. Taking one reading
 * per text keeps its seconds and fraction consistent.
 */
#include "core/log_time.h"

#include <chrono>
#include <ctime>

#include "engine/application.h"
#include "engine/wall_clock.h"

namespace core {
namespace {

struct LocalTime {
  std::tm tm{};
  long micros = 0;
};

LocalTime Now() {
  using namespace std::chrono;
  const auto now = engine::WallClock::Now();
  const auto seconds = floor<std::chrono::seconds>(now);  // floor: instants before 1970 stay in their second
  LocalTime t;
  t.micros = static_cast<long>(duration_cast<microseconds>(now - seconds).count());
  const std::time_t tt = system_clock::to_time_t(time_point_cast<system_clock::duration>(seconds));
  localtime_r(&tt, &t.tm);
  return t;
}

// Fills the buffer from the right, padding with zeros: 42 at width 6 gives 000042. The width must
// not exceed the 8-byte buffer, and the value must not be negative, or the remainder would give a
// character below '0'.
void AppendDigits(std::string& out, long value, int width) {
  char buf[8];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<std::size_t>(width));
}

// "HH:mm:ss."
void AppendClock(std::string& out, const std::tm& tm) {
  AppendDigits(out, tm.tm_hour, 2);
  out += ':';
  AppendDigits(out, tm.tm_min, 2);
  out += ':';
  AppendDigits(out, tm.tm_sec, 2);
  out += '.';
}

}  // namespace

void AppendLinePrefix(std::string& out) {
  if (!engine::Application::isPlaying()) return;
  const LocalTime t = Now();
  out += '[';
  AppendClock(out, t.tm);
  AppendDigits(out, t.micros, 6);
  out += "]:";
}

void AppendHeaderTimestamp(std::string& out) {
  const LocalTime t = Now();
  const long year = t.tm.tm_year + 1900L;
  if (year >= 0 && year <= 9999) {
    AppendDigits(out, year, 4);
  } else {
    // Four digits would cut 12024 down to 2024, so years outside 0 to 9999 are written in full.
    out += std::to_string(year);
  }
  out += '-';
  AppendDigits(out, t.tm.tm_mon + 1, 2);
  out += '-';
  AppendDigits(out, t.tm.tm_mday, 2);
  out += ' ';
  AppendClock(out, t.tm);
  AppendDigits(out, t.micros / 1000, 3);
}

}  // namespace core
