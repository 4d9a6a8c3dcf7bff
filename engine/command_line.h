// Reading one "--name VALUE" or "--name=VALUE" option out of a program's arguments, for the engine's
// own settings (data folder, resources folder); the applications parse the rest with their own
// command-line library. Stateless.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The value of the last occurrence of `flag` ("--data-dir"); empty when absent or without a value.
std::optional<std::string> CommandLineValue(int argc, const char* const* argv, std::string_view flag);

}  // namespace engine
