// The device's protected storage: a key-value store for secrets (the platform's auth token and user
// id) whose values never reach the disk in the clear. The interface is what the game uses; the one
// implementation here, EncryptedFileStorage, seals each value with AES-256-GCM under a key that
// comes from a setting (never from the code), the entry's name bound in as associated data, and keeps
// the sealed values in one JSON file replaced atomically. It owns its file; it does not choose or
// keep the key anywhere but in memory.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class StorageError {
  None = 0,
  Unavailable,  // no key configured: nothing can be read or stored
  Io,           // the file could not be read or written (the system's message says why)
  Corrupt,      // the file is not a store (it was moved aside) or an entry is malformed
  Decrypt,      // a value does not open with this key (another key, or the file was altered)
};

// "None", "Unavailable", "Io", "Corrupt", "Decrypt".
const char* StorageErrorName(StorageError error);

struct StorageStatus {
  StorageError error = StorageError::None;
  std::string message;  // never holds a stored value
  bool ok() const { return error == StorageError::None; }
};

class IProtectedStorage {
 public:
  virtual ~IProtectedStorage() = default;
  // The value stored under `key`; nullopt when there is none or it cannot be read (`status` says
  // which: ok for a key that is simply absent).
  virtual std::optional<std::string> Get(std::string_view key, StorageStatus* status = nullptr) = 0;
  virtual StorageStatus Set(std::string_view key, std::string_view value) = 0;
  // Removing an absent key succeeds.
  virtual StorageStatus Delete(std::string_view key) = 0;
};

// A 256-bit key. Cleared from memory when dropped.
class StorageKey {
 public:
  static constexpr std::size_t kSize = 32;
  // 64 hexadecimal digits; nullopt for anything else.
  static std::optional<StorageKey> FromHex(std::string_view hex);
  // The key in the environment variable `name` (64 hex digits), nullopt when unset or malformed.
  static std::optional<StorageKey> FromEnvironment(const char* name);

  StorageKey(const StorageKey& other) = default;
  StorageKey& operator=(const StorageKey& other) = default;
  ~StorageKey();
  const std::array<std::uint8_t, kSize>& bytes() const { return bytes_; }

 private:
  StorageKey() = default;
  std::array<std::uint8_t, kSize> bytes_{};
};

class EncryptedFileStorage : public IProtectedStorage {
 public:
  EncryptedFileStorage(std::string path, StorageKey key);

  std::optional<std::string> Get(std::string_view key, StorageStatus* status = nullptr) override;
  StorageStatus Set(std::string_view key, std::string_view value) override;
  StorageStatus Delete(std::string_view key) override;

  const std::string& path() const { return path_; }

 private:
  // Reads the file on first use. A file that is not a store is moved aside ("<path>.corrupt",
  // ".corrupt.1", ...) with an engine error line and the store starts empty.
  StorageStatus LoadLocked();
  StorageStatus WriteLocked();

  std::string path_;
  StorageKey key_;
  std::mutex mutex_;
  bool loaded_ = false;
  std::map<std::string, std::string, std::less<>> sealed_;  // name -> base64(nonce | ciphertext | tag)
};

// The store the game uses. Unless one is installed, the first use makes an EncryptedFileStorage at
// persistentDataPath + "/ProtectedStorage.json" with the key from the environment variable
// BC_PROTECTED_STORAGE_KEY; without a valid key every operation answers StorageError::Unavailable
// (the secret is then kept in memory only, never written in the clear).
struct ProtectedStorage {
  static constexpr const char* kKeyVariable = "BC_PROTECTED_STORAGE_KEY";
  static constexpr const char* kFileName = "ProtectedStorage.json";

  static std::shared_ptr<IProtectedStorage> Default();
  static void SetDefault(std::shared_ptr<IProtectedStorage> storage);
  // Forgets the store, so the next use makes it again from the settings current then.
  static void ResetForTests();
};

}  // namespace platform
