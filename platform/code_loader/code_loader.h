// Loading updatable game code: a code module given as bytes is checked against its expected SHA-256,
// written to a private temporary file, checked again there right before it is loaded, and loaded as
// a shared object; a static entry is found by type and method name and invoked without arguments.
// The interface is what the launcher relies on; SharedObjectLoader is the real implementation
// (dlopen). A loaded module stays mapped until its last reference goes. No threads of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::code_loader {

// What a failed step reports: empty on success, else the reason (with dlerror's or errno's text).
struct InvokeResult {
  bool ok = false;
  std::string error;
};

class CodeModule {
 public:
  virtual ~CodeModule() = default;
  virtual const std::string& name() const = 0;
  // Whether the module has the static method `method` of type `type` (no arguments, no result).
  virtual bool HasMethod(std::string_view type, std::string_view method) const = 0;
  // Calls that method. An exception leaving it, or a missing method, is a failed result.
  virtual InvokeResult Invoke(std::string_view type, std::string_view method) = 0;
};

struct LoadResult {
  std::shared_ptr<CodeModule> module;  // null on failure
  std::string error;
  explicit operator bool() const { return module != nullptr; }
};

class CodeLoader {
 public:
  virtual ~CodeLoader() = default;
  // Loads `bytes` as a code module named `name` (for messages). `expectedSha256` is the digest the
  // bytes must have (64 hex digits, either case); bytes that differ, or an empty or malformed digest,
  // are refused and nothing is loaded.
  virtual LoadResult Load(std::string_view name, std::string_view bytes, std::string_view expectedSha256) = 0;
};

// Modules are ELF shared objects. A static method Type.Method is the exported C function
// `void code_entry__<Type>__<Method>(void)`, a dot in a namespaced type written as "__"
// ("Game.HotStart" -> "code_entry__Game__HotStart__Main"). Names may hold letters, digits, '_' and,
// in the type, dots between parts; anything else is never looked up.
class SharedObjectLoader final : public CodeLoader {
 public:
  static constexpr std::size_t kMaxModuleBytes = std::size_t{256} << 20;
  LoadResult Load(std::string_view name, std::string_view bytes, std::string_view expectedSha256) override;
};

// The exported symbol of Type.Method, or "" when either name is not allowed.
std::string EntrySymbolName(std::string_view type, std::string_view method);

// Lower-case hexadecimal SHA-256 (OpenSSL EVP).
std::string Sha256Hex(std::string_view bytes);

}  // namespace platform::code_loader
