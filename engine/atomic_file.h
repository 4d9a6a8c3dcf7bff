// Whole-file replacement that a crash cannot tear: the new contents go to "<path>.tmp", are flushed
// to the disk (fsync), and the temp file is then renamed over the target and the folder synced. A
// crash at any moment leaves either the old file or the new one. Stateless apart from a test hook.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct AtomicFile {
  // Writes `contents` to `path`; returns the empty text on success, else what failed with the
  // system's own message (the target is then unchanged and the temp file removed).
  static std::string Write(const std::string& path, std::string_view contents);

  // Called with the temp file's path once it is complete on disk and before the rename, so a test
  // can end the process at the worst moment. Empty function clears it.
  static void SetBeforeRenameHookForTests(std::function<void(const std::string& tempPath)> hook);
};

}  // namespace engine
