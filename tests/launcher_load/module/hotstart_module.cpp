// A stand-in for the updatable game code module: its entry HotStart.Main appends "Main" to the file
// named by the environment variable HOTSTART_MARKER, so a test can see that it ran and how often.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

extern "C" __attribute__((visibility("default"))) void code_entry__HotStart__Main() {
  const char* path = std::getenv("HOTSTART_MARKER");
  if (path == nullptr) return;
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fputs("Main\n", f);
    std::fclose(f);
  }
}

extern "C" __attribute__((visibility("default"))) void code_entry__HotStart__Fail() {
  throw std::runtime_error("the module refused to start");
}
