// Reporting an exception that engine-called code let out (a hook, a routine, a queued action) on the
// engine log as an exception line, so that the engine carries on. Call only inside a catch block.
#pragma once

#include <string_view>

namespace engine {

// Logs the exception being handled: its what() for a std::exception, else "<source> threw a
// non-standard exception".
void LogCaughtException(std::string_view source);

}  // namespace engine
