/*
 * Replaces a file's contents in one step: the data goes to a temporary file beside the target, is
 * synced and closed, and is then renamed over it, so a reader opening the path gets either the old
 * file or the whole new one. Write returns an empty string on success and a message on failure; a
 * failure after the temporary file is opened also tries to remove it.
 */
#include "engine/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

std::mutex& HookMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::function<void(const std::string&)>& Hook() {
  static auto* h = new std::function<void(const std::string&)>;
  return *h;
}

// Takes the error number as an argument, since a clean-up call such as unlink may change errno
// before the text is built.
std::string Failure(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + ": " + std::strerror(err);
}

// Closes the descriptor on every path out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string AtomicFile::Write(const std::string& path, std::string_view contents) {
  const std::string temp = path + ".tmp";
  {
    Fd f;
    f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (f.fd < 0) return Failure("cannot create", temp, errno);
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
      ssize_t n = ::write(f.fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        int err = errno;
        ::unlink(temp.c_str());
        return Failure("cannot write", temp, err);
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    // The contents must reach the disk before the rename does, or a power loss could leave the
    // final name on an incomplete file.
    if (::fsync(f.fd) != 0) {
      int err = errno;
      ::unlink(temp.c_str());
      return Failure("cannot sync", temp, err);
    }
    int fd = f.fd;
    // Given up before close, so ~Fd does not close the same descriptor number a second time.
    f.fd = -1;
    if (::close(fd) != 0) {
      int err = errno;
      ::unlink(temp.c_str());
      return Failure("cannot close", temp, err);
    }
  }

  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> lock(HookMutex());
    // Copied so that the hook runs without the mutex and may itself set another hook.
    hook = Hook();
  }
  if (hook) hook(temp);

  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return Failure("cannot rename onto", path, err);
  }

  // The rename itself lives in the folder's entry table: sync the folder so it survives power loss.
  std::string dir = ".";
  // "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" keeps ".".
  if (auto slash = path.rfind('/'); slash != std::string::npos)
    dir = slash == 0 ? "/" : path.substr(0, slash);
  Fd d;
  d.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d.fd >= 0) ::fsync(d.fd);
  return {};
}

void AtomicFile::SetBeforeRenameHookForTests(std::function<void(const std::string& tempPath)> hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  Hook() = std::move(hook);
}

}  // namespace engine
