#include "game_services/auth_token_store.h"

#include "engine/base/debug.h"
#include "engine/player_prefs.h"
#include "platform/protected_storage/protected_storage.h"

namespace Douyin::Game {
namespace {

void Report(const char* what, const std::string& key, const platform::StorageStatus& status) {
  engine::Debug::LogError(std::string("OSDK: ") + what + " '" + key + "' in protected storage: " +
                          platform::StorageErrorName(status.error) + ": " + status.message);
}

}  // namespace

std::string AuthTokenStore::Load(const std::string& key) {
  auto storage = platform::ProtectedStorage::Default();
  platform::StorageStatus status;
  if (auto value = storage->Get(key, &status)) {
    // A clear copy left by a move that stopped half-way goes now.
    if (engine::PlayerPrefs::HasKey(key)) {
      engine::PlayerPrefs::DeleteKey(key);
      engine::PlayerPrefs::Save();
    }
    return *value;
  }
  if (!status.ok()) {
    // Unreadable (another key, an altered file) or no store at all: the plain copy, if an earlier
    // version left one, is still the player's authorisation.
    Report("cannot read", key, status);
  }
  if (!engine::PlayerPrefs::HasKey(key)) return {};
  std::string value = engine::PlayerPrefs::GetString(key);
  const platform::StorageStatus moved = storage->Set(key, value);
  if (moved.ok()) {
    engine::PlayerPrefs::DeleteKey(key);
    engine::PlayerPrefs::Save();  // so the clear copy leaves the disk now, not at quit
  } else {
    // Deleting the only copy would sign the player out; it stays until a store can take it.
    Report("cannot move the preference", key, moved);
  }
  return value;
}

bool AuthTokenStore::Save(const std::string& key, const std::string& value) {
  const platform::StorageStatus status = platform::ProtectedStorage::Default()->Set(key, value);
  if (!status.ok()) {
    Report("cannot store", key, status);
    return false;
  }
  return true;
}

void AuthTokenStore::Delete(const std::string& key) {
  const platform::StorageStatus status = platform::ProtectedStorage::Default()->Delete(key);
  if (!status.ok()) Report("cannot delete", key, status);
  if (engine::PlayerPrefs::HasKey(key)) {
    engine::PlayerPrefs::DeleteKey(key);
    engine::PlayerPrefs::Save();
  }
}

}  // namespace Douyin::Game
