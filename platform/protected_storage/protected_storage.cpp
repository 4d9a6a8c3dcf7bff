/*
 * Stores named strings in one JSON file, each value sealed on its own with AES-256-GCM while the
 * names stay readable. Once the file has been loaded, the map of sealed values in memory is the
 * working copy: Get opens one entry from it, while Set and Delete change it, rewrite the whole
 * file and undo the change when the write fails. A mutex in the store covers each call from load
 * to write. The process-wide default is picked on first use: the encrypted file when the
 * environment holds a usable key, otherwise a storage that answers Unavailable.
 */
#include "platform/protected_storage/protected_storage.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/application.h"
#include "engine/atomic_file.h"
#include "engine/base/debug.h"

namespace platform {
namespace {

constexpr int kFormatVersion = 1;
constexpr std::size_t kNonceSize = 12;  // the GCM nonce size with no extra hashing step
constexpr std::size_t kTagSize = 16;
// Bound into every seal with the entry's name, so a sealed value copied under another name (or
// into another kind of file) does not open.
constexpr std::string_view kAadPrefix = "billiards.protected-storage.v1:";

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::string Aad(std::string_view name) {
  std::string aad(kAadPrefix);
  aad.append(name);
  return aad;
}

std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
  // Four characters for each started group of three bytes, plus one for the terminating NUL that
  // EVP_EncodeBlock writes. 28 bytes need 10 groups, so 41 characters are reserved and the resize
  // below leaves 40.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Strict base64 (no whitespace); nullopt on anything else.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  // The upper limit also keeps the length within the int that OpenSSL takes.
  if (text.size() % 4 != 0 || text.size() > (1u << 28)) return std::nullopt;
  std::vector<std::uint8_t> out(text.size() / 4 * 3);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes: take them off again.
  std::size_t size = static_cast<std::size_t>(n);
  // For "TQ==" the decoder reports 3 bytes; each of the two padding characters takes one off,
  // leaving 1.
  if (!text.empty() && text.back() == '=') --size;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
  out.resize(size);
  return out;
}

std::string OpenSslError(const char* what) {
  return std::string(what) + " failed in OpenSSL";
}

StorageStatus Fail(StorageError error, std::string message) {
  return StorageStatus{error, std::move(message)};
}

// Lays the result out as nonce, cipher text, tag, then encodes it as base64; Open relies on the
// same order and sizes. A 5-byte value gives 12 + 5 + 16 = 33 bytes, or 44 characters. The out
// string is written only on success.
StorageStatus Seal(const StorageKey& key, std::string_view name, std::string_view value, std::string& out) {
  std::vector<std::uint8_t> blob(kNonceSize + value.size() + kTagSize);
  // A fresh nonce for every seal: GCM loses its protection when a nonce repeats under one key. It
  // also makes sealing the same value twice give different text.
  if (RAND_bytes(blob.data(), static_cast<int>(kNonceSize)) != 1) {
    return Fail(StorageError::Io, OpenSslError("RAND_bytes"));
  }
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  const std::string aad = Aad(name);
  int len = 0;
  int total = 0;
  // The order matters: key and nonce first, then the bound name, passed with a null output because
  // it is authenticated but not encrypted, and the value last.
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes().data(), blob.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), blob.data() + kNonceSize, &len,
                        reinterpret_cast<const unsigned char*>(value.data()),
                        static_cast<int>(value.size())) != 1) {
    return Fail(StorageError::Io, OpenSslError("AES-256-GCM encryption"));
  }
  total = len;
  // GCM does not pad, so the cipher text is as long as the value and the final step adds no bytes.
  // It completes the tag, which can be fetched only afterwards.
  if (EVP_EncryptFinal_ex(ctx.get(), blob.data() + kNonceSize + total, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                          blob.data() + kNonceSize + value.size()) != 1) {
    return Fail(StorageError::Io, OpenSslError("AES-256-GCM encryption"));
  }
  out = Base64Encode(blob);
  OPENSSL_cleanse(blob.data(), blob.size());
  return {};
}

// Reverses Seal. Text that is not base64 or is too short answers Corrupt; a well-formed blob that
// fails authentication, through another key, another name or changed bytes, answers Decrypt.
StorageStatus Open(const StorageKey& key, std::string_view name, std::string_view sealed, std::string& out) {
  const auto blob = Base64Decode(sealed);
  if (!blob || blob->size() < kNonceSize + kTagSize) {
    return Fail(StorageError::Corrupt, "the entry '" + std::string(name) + "' is not a sealed value");
  }
  // The length check above keeps this subtraction from wrapping. Exactly 28 bytes is valid and
  // stands for an empty value.
  const std::size_t textSize = blob->size() - kNonceSize - kTagSize;
  std::string plain(textSize, '\0');
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  const std::string aad = Aad(name);
  // Copied out because the OpenSSL control call takes a non-const pointer and the blob is const.
  std::vector<std::uint8_t> tag(blob->end() - static_cast<std::ptrdiff_t>(kTagSize), blob->end());
  int len = 0;
  bool ok =
      ctx &&
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes().data(), blob->data()) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) == 1 &&
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                        blob->data() + kNonceSize, static_cast<int>(textSize)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1;
  // The final step checks the tag: nothing of the plain text is used unless it passes.
  int finalLen = 0;
  ok = ok &&
       EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &finalLen) == 1;
  if (!ok) {
    // GCM has already produced text before the tag is checked, so the unverified bytes are wiped
    // and out stays untouched.
    OPENSSL_cleanse(plain.data(), plain.size());
    return Fail(StorageError::Decrypt,
                "the entry '" + std::string(name) +
                    "' does not open with this key (another key, or the file was altered)");
  }
  out = std::move(plain);
  return {};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first free "<path>.corrupt", "<path>.corrupt.1", ... .
std::string AsideName(const std::string& path) {
  std::error_code ec;
  std::string name = path + ".corrupt";
  for (int i = 1; std::filesystem::exists(name, ec) && i < 1000; ++i)
    name = path + ".corrupt." + std::to_string(i);
  return name;
}

// Takes the place of a store when there is no key, so callers get an object whose calls report the
// reason, and nothing is written unencrypted.
class UnavailableStorage : public IProtectedStorage {
 public:
  std::optional<std::string> Get(std::string_view, StorageStatus* status) override {
    if (status != nullptr) *status = Status();
    return std::nullopt;
  }
  StorageStatus Set(std::string_view, std::string_view) override { return Status(); }
  StorageStatus Delete(std::string_view) override { return Status(); }

 private:
  static StorageStatus Status() {
    return Fail(StorageError::Unavailable, std::string("no protected storage key: set ") +
                                               ProtectedStorage::kKeyVariable + " to 64 hexadecimal digits");
  }
};

struct DefaultState {
  std::mutex mutex;
  std::shared_ptr<IProtectedStorage> storage;
};
DefaultState& Defaults() {
  // Never freed, so the state stays usable while other static objects are being destroyed at exit.
  static DefaultState* state = new DefaultState;
  return *state;
}

}  // namespace

const char* StorageErrorName(StorageError error) {
  switch (error) {
    case StorageError::None:
      return "None";
    case StorageError::Unavailable:
      return "Unavailable";
    case StorageError::Io:
      return "Io";
    case StorageError::Corrupt:
      return "Corrupt";
    case StorageError::Decrypt:
      return "Decrypt";
  }
  return "Unknown";
}

// Accepts exactly two digits per key byte in either case, with no prefix or spaces: "7f" becomes 7
// * 16 + 15 = 127.
std::optional<StorageKey> StorageKey::FromHex(std::string_view hex) {
  if (hex.size() != 2 * kSize) return std::nullopt;
  StorageKey key;
  for (std::size_t i = 0; i < kSize; ++i) {
    const int hi = HexDigit(hex[2 * i]);
    const int lo = HexDigit(hex[2 * i + 1]);
    // A half-filled key is wiped by its destructor on this return.
    if (hi < 0 || lo < 0) return std::nullopt;
    key.bytes_[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return key;
}

std::optional<StorageKey> StorageKey::FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  // A malformed value gives the same nullopt as an unset variable, so callers cannot tell the two
  // apart.
  return FromHex(value);
}

StorageKey::~StorageKey() {
  // OPENSSL_cleanse is used because a plain memset on memory about to be released may be optimised
  // away.
  OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

EncryptedFileStorage::EncryptedFileStorage(std::string path, StorageKey key)
    : path_(std::move(path)), key_(std::move(key)) {}

// The caller must hold mutex_. After one successful load the file is not read again, so later
// changes made to it from outside go unnoticed. A failure leaves loaded_ false and the next call
// tries again.
StorageStatus EncryptedFileStorage::LoadLocked() {
  if (loaded_) return {};
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
      loaded_ = true;  // no file yet: an empty store
      return {};
    }
    return Fail(StorageError::Io, "cannot read " + path_ + ": " + std::strerror(errno));
  }
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  // With exceptions turned off, bad JSON yields a discarded value; it is not an object, so the
  // checks below reject it.
  const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  std::map<std::string, std::string, std::less<>> sealed;
  bool valid = doc.is_object() && doc.contains("version") && doc["version"].is_number_integer() &&
               doc["version"].get<std::int64_t>() == kFormatVersion && doc.contains("entries") &&
               doc["entries"].is_object();
  if (valid) {
    for (const auto& [name, value] : doc["entries"].items()) {
      if (!value.is_string()) {
        valid = false;
        break;
      }
      sealed.emplace(name, value.get<std::string>());
    }
  }
  if (!valid) {
    // Keep the bytes: a store that this version cannot read may still be someone's data.
    const std::string aside = AsideName(path_);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    // Stopping here leaves loaded_ false, so Set and Delete return before writing and the
    // unreadable file is not overwritten.
    if (ec) {
      return Fail(StorageError::Corrupt,
                  path_ + " is not a protected store and cannot be moved aside: " + ec.message());
    }
    engine::Debug::LogError("protected storage: " + path_ + " is not a protected store; moved to " + aside);
  }
  sealed_ = std::move(sealed);
  loaded_ = true;
  return {};
}

// The caller must hold mutex_ and have loaded the store: the whole file is replaced by what is in
// sealed_.
StorageStatus EncryptedFileStorage::WriteLocked() {
  nlohmann::ordered_json doc;
  doc["version"] = kFormatVersion;
  doc["entries"] = nlohmann::ordered_json::object();
  for (const auto& [name, value] : sealed_) doc["entries"][name] = value;
  std::error_code ec;
  const auto folder = std::filesystem::path(path_).parent_path();
  // A bare file name has no parent folder to create. The error code is not examined here; the
  // outcome reported is that of the write below.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  const std::string failure = engine::AtomicFile::Write(path_, doc.dump(2) + "\n");
  if (!failure.empty()) return Fail(StorageError::Io, "cannot write " + path_ + ": " + failure);
  return {};
}

// An absent name gives nullopt with an ok status, so only the status tells it from a failed load
// or a value that does not open.
std::optional<std::string> EncryptedFileStorage::Get(std::string_view key, StorageStatus* status) {
  std::lock_guard<std::mutex> lock(mutex_);
  StorageStatus st = LoadLocked();
  std::optional<std::string> result;
  if (st.ok()) {
    auto it = sealed_.find(key);
    if (it != sealed_.end()) {
      std::string plain;
      st = Open(key_, key, it->second, plain);
      if (st.ok()) result = std::move(plain);
    }
  }
  if (status != nullptr) *status = std::move(st);
  return result;
}

StorageStatus EncryptedFileStorage::Set(std::string_view key, std::string_view value) {
  std::lock_guard<std::mutex> lock(mutex_);
  StorageStatus st = LoadLocked();
  if (!st.ok()) return st;
  std::string sealed;
  // Sealed before the map is touched, so a failure here needs no undoing.
  st = Seal(key_, key, value, sealed);
  if (!st.ok()) return st;
  auto it = sealed_.find(key);
  std::optional<std::string> previous;
  if (it != sealed_.end()) {
    previous = it->second;
    it->second = std::move(sealed);
  } else {
    it = sealed_.emplace(std::string(key), std::move(sealed)).first;
  }
  st = WriteLocked();
  if (!st.ok()) {
    // The file keeps the old state, so memory does too.
    if (previous) {
      it->second = std::move(*previous);
    } else {
      sealed_.erase(it);
    }
  }
  return st;
}

StorageStatus EncryptedFileStorage::Delete(std::string_view key) {
  std::lock_guard<std::mutex> lock(mutex_);
  StorageStatus st = LoadLocked();
  if (!st.ok()) return st;
  auto it = sealed_.find(key);
  // Deleting an absent name succeeds without rewriting the file.
  if (it == sealed_.end()) return {};
  std::string previous = std::move(it->second);
  sealed_.erase(it);
  st = WriteLocked();
  // Puts the sealed text back as it was, so the entry still opens and memory matches the file.
  if (!st.ok()) sealed_.emplace(std::string(key), std::move(previous));
  return st;
}

// The choice is made once and kept, including the unavailable one: setting the variable later has
// no effect until the default is reset. Creating the file storage does not read the file; its
// first call does.
std::shared_ptr<IProtectedStorage> ProtectedStorage::Default() {
  DefaultState& d = Defaults();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (!d.storage) {
    if (auto key = StorageKey::FromEnvironment(kKeyVariable)) {
      d.storage = std::make_shared<EncryptedFileStorage>(
          engine::Application::persistentDataPath() + "/" + kFileName, std::move(*key));
    } else {
      d.storage = std::make_shared<UnavailableStorage>();
    }
  }
  return d.storage;
}

void ProtectedStorage::SetDefault(std::shared_ptr<IProtectedStorage> storage) {
  DefaultState& d = Defaults();
  std::lock_guard<std::mutex> lock(d.mutex);
  // A null storage clears the choice, and the next Default call looks at the environment again.
  d.storage = std::move(storage);
}

void ProtectedStorage::ResetForTests() {
  SetDefault(nullptr);
}

}  // namespace platform
