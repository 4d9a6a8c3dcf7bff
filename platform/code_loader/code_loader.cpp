#include "platform/code_loader/code_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

namespace platform::code_loader {
namespace {

struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

struct DlClose {
  void operator()(void* h) const {
    if (h != nullptr) dlclose(h);
  }
};

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string ErrnoText(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

std::string Hex(const unsigned char* d, unsigned n) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * n);
  for (unsigned i = 0; i < n; ++i) {
    hex.push_back(digits[d[i] >> 4]);
    hex.push_back(digits[d[i] & 15]);
  }
  return hex;
}

bool IsIdentifier(std::string_view s) {
  if (s.empty()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

bool IsHexDigest(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The SHA-256 of the file behind `path`, read through a fresh descriptor: what dlopen will map.
bool FileSha256(const std::string& path, std::string& hex, std::string& error) {
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
  if (f.fd < 0) {
    error = ErrnoText("cannot reopen the module file");
    return false;
  }
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
    error = "SHA-256 unavailable";
    return false;
  }
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t n = ::read(f.fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText("cannot read the module file");
      return false;
    }
    if (n == 0) break;
    EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<std::size_t>(n));
  }
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  EVP_DigestFinal_ex(ctx.get(), d, &len);
  hex = Hex(d, len);
  return true;
}

class SharedObjectModule final : public CodeModule {
 public:
  SharedObjectModule(std::string name, void* handle) : name_(std::move(name)), handle_(handle) {}
  const std::string& name() const override { return name_; }

  bool HasMethod(std::string_view type, std::string_view method) const override {
    return Find(type, method) != nullptr;
  }

  InvokeResult Invoke(std::string_view type, std::string_view method) override {
    using Entry = void (*)();
    void* sym = Find(type, method);
    if (sym == nullptr) {
      return {false, "no static method " + std::string(type) + "." + std::string(method) + " in " + name_};
    }
    try {
      reinterpret_cast<Entry>(sym)();
    } catch (const std::exception& e) {
      return {false, std::string(type) + "." + std::string(method) + " threw: " + e.what()};
    } catch (...) {
      return {false, std::string(type) + "." + std::string(method) + " threw an unknown exception"};
    }
    return {true, {}};
  }

 private:
  void* Find(std::string_view type, std::string_view method) const {
    const std::string symbol = EntrySymbolName(type, method);
    if (symbol.empty()) return nullptr;
    dlerror();
    return dlsym(handle_.get(), symbol.c_str());
  }

  std::string name_;
  std::unique_ptr<void, DlClose> handle_;
};

}  // namespace

std::string EntrySymbolName(std::string_view type, std::string_view method) {
  if (!IsIdentifier(method)) return {};
  std::string symbol = "code_entry__";
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = type.find('.', start);
    const std::string_view part = type.substr(start, dot == std::string_view::npos ? type.npos : dot - start);
    if (!IsIdentifier(part)) return {};
    symbol.append(part);
    symbol.append("__");
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  symbol.append(method);
  return symbol;
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), d, &len, EVP_sha256(), nullptr) != 1) return {};
  return Hex(d, len);
}

LoadResult SharedObjectLoader::Load(std::string_view name, std::string_view bytes,
                                    std::string_view expectedSha256) {
  const std::string label(name);
  if (!IsHexDigest(expectedSha256)) return {nullptr, label + ": no valid expected SHA-256 given"};
  const std::string expected = Lower(expectedSha256);
  if (bytes.empty()) return {nullptr, label + ": the module is empty"};
  if (bytes.size() > kMaxModuleBytes) return {nullptr, label + ": the module is larger than the limit"};
  if (Sha256Hex(bytes) != expected) return {nullptr, label + ": the module's SHA-256 does not match"};

  // A private folder (mode 0700) of our own, so nobody else can replace the file between the
  // check below and the load.
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "code_module_XXXXXX").string();
  if (ec) pattern = "/tmp/code_module_XXXXXX";
  std::vector<char> dirName(pattern.begin(), pattern.end());
  dirName.push_back('\0');
  if (::mkdtemp(dirName.data()) == nullptr)
    return {nullptr, label + ": " + ErrnoText("cannot make a private folder")};
  const std::string dir(dirName.data());
  const std::string path = dir + "/module.so";
  auto cleanup = [&] {
    ::unlink(path.c_str());
    ::rmdir(dir.c_str());
  };

  {
    Fd f{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)};
    if (f.fd < 0 || !WriteAll(f.fd, bytes) || ::fsync(f.fd) != 0) {
      std::string why = label + ": " + ErrnoText("cannot write the module file");
      cleanup();
      return {nullptr, why};
    }
    ::fchmod(f.fd, 0500);
  }
  std::string onDisk;
  std::string error;
  if (!FileSha256(path, onDisk, error) || onDisk != expected) {
    cleanup();
    return {nullptr, label + ": " + (error.empty() ? "the written module's SHA-256 does not match" : error)};
  }
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  const char* dlText = handle == nullptr ? dlerror() : nullptr;
  // The mapping stays valid after the file is gone; nothing is left behind on disk.
  cleanup();
  if (handle == nullptr) {
    return {nullptr,
            label + ": not a loadable code module: " + (dlText != nullptr ? dlText : "unknown error")};
  }
  return {std::make_shared<SharedObjectModule>(label, handle), {}};
}

}  // namespace platform::code_loader
