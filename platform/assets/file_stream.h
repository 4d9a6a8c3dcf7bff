// A file stream as the game's decryption services subclass it: opened by path and mode (with
// access, share, buffer size and an asynchronous flag that are only recorded), read through a
// virtual Read. Opening a file that the mode needs to exist and does not throws FileStreamError
// with the system's message. It owns its file handle.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/assets/asset_types.h"

namespace platform::assets {

enum class FileMode { CreateNew = 1, Create = 2, Open = 3, OpenOrCreate = 4, Truncate = 5, Append = 6 };
enum class FileAccess { Read = 1, Write = 2, ReadWrite = 3 };
enum class FileShare { None = 0, Read = 1, Write = 2, ReadWrite = 3 };

class FileStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FileStream : public BundleReadStream {
 public:
  // The default access of a mode: read and write (Append: write); others may read; 4096-byte buffer.
  FileStream(const std::string& path, FileMode mode);
  FileStream(const std::string& path, FileMode mode, FileAccess access, FileShare share, int bufferSize,
             bool useAsync);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  std::int64_t Read(std::uint8_t* array, std::int64_t offset, std::int64_t count) override;
  std::int64_t Length() const;
  const std::string& Name() const { return path_; }
  FileAccess Access() const { return access_; }
  FileShare Share() const { return share_; }
  int BufferSize() const { return bufferSize_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  FileAccess access_;
  FileShare share_;
  int bufferSize_;
};

}  // namespace platform::assets
