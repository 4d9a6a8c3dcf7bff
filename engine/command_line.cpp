/*
 * Scans the arguments after the program name, a later match overwriting an earlier one.
 */
#include "engine/command_line.h"

namespace engine {

std::optional<std::string> CommandLineValue(int argc, const char* const* argv, std::string_view flag) {
  std::optional<std::string> value;
  for (int i = 1; i < argc; ++i) {
    if (argv == nullptr || argv[i] == nullptr) continue;
    std::string_view arg = argv[i];
    if (arg == flag && i + 1 < argc && argv[i + 1] != nullptr) {
      // Steps past the value, so it is not itself examined as a flag.
      value = std::string(argv[++i]);
    } else if (arg.size() > flag.size() + 1 && arg.substr(0, flag.size()) == flag &&
               arg[flag.size()] == '=') {
      // An empty value, as in "--name=", does not match and leaves an earlier one standing.
      value = std::string(arg.substr(flag.size() + 1));
    }
  }
  return value;
}

}  // namespace engine
