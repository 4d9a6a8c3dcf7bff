// Time texts of the log lines, from the engine's wall clock in local time: the line prefix
// "[HH:mm:ss.ffffff]:" (empty while the engine reports the game is not playing) and the header
// stamp "yyyy-MM-dd HH:mm:ss.fff". Fractions are truncated. Thread-safe (localtime_r).
#pragma once

#include <string>

namespace core {

void AppendLinePrefix(std::string& out);
void AppendHeaderTimestamp(std::string& out);

}  // namespace core
