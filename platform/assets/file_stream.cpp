/*
 * Opens a C file handle for a mode and access pair and reads from it in sequence. The constructor
 * either leaves an open handle or throws, so Read uses the handle without a null check.
 */
#include "platform/assets/file_stream.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform::assets {

FileStream::FileStream(const std::string& path, FileMode mode)
    : FileStream(path, mode, mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite,
                 FileShare::Read, 4096, false) {}

FileStream::FileStream(const std::string& path, FileMode mode, FileAccess access, FileShare share,
                       int bufferSize, bool useAsync)
    : path_(path), access_(access), share_(share), bufferSize_(bufferSize) {
  (void)useAsync;
  std::error_code ec;
  // An error during the lookup counts as "does not exist", so Open and Truncate then throw before
  // fopen is tried.
  bool exists = std::filesystem::exists(path, ec);
  const char* how = nullptr;
  switch (mode) {
    case FileMode::Open:
    case FileMode::Truncate:
      if (!exists) throw FileStreamError("Could not find file \"" + path + "\"");
      how = mode == FileMode::Truncate ? "w+b" : (access == FileAccess::Read ? "rb" : "r+b");
      break;
    case FileMode::CreateNew:
      if (exists) throw FileStreamError("The file \"" + path + "\" already exists");
      how = "w+b";
      break;
    case FileMode::Create:
      how = "w+b";
      break;
    case FileMode::OpenOrCreate:
      // "w+b" empties a file, so it is used here only when there is none yet; "r+b" keeps the
      // content.
      how = exists ? (access == FileAccess::Read ? "rb" : "r+b") : "w+b";
      break;
    case FileMode::Append:
      how = "ab";
      break;
  }
  file_ = std::fopen(path.c_str(), how);
  // A read-only file still opens for reading when write access was only the mode's default.
  if (file_ == nullptr && errno == EACCES && mode == FileMode::Open) file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) throw FileStreamError("Could not open \"" + path + "\": " + std::strerror(errno));
}

FileStream::~FileStream() {
  if (file_ != nullptr) std::fclose(file_);
}

// `offset` is an index into `array`, not a file position; each call goes on where the last one
// stopped. With 10 bytes left, a count of 16 returns 10 and the next call 0. An error before any
// byte is read returns -1.
std::int64_t FileStream::Read(std::uint8_t* array, std::int64_t offset, std::int64_t count) {
  if (array == nullptr || offset < 0 || count < 0)
    throw std::invalid_argument("FileStream.Read: bad buffer range");
  if (count == 0) return 0;
  std::size_t n = std::fread(array + offset, 1, static_cast<std::size_t>(count), file_);
  if (n == 0 && std::ferror(file_)) return -1;
  return static_cast<std::int64_t>(n);
}

// Asks the file system by path, which leaves the read position alone; -1 when the lookup fails.
std::int64_t FileStream::Length() const {
  std::error_code ec;
  auto size = std::filesystem::file_size(path_, ec);
  return ec ? -1 : static_cast<std::int64_t>(size);
}

}  // namespace platform::assets
