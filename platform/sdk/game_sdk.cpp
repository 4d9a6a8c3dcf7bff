/*
 * Maps each service interface's type to a type-erased pointer behind one process-wide mutex; the
 * header's templates erase the pointer on registration and cast it back on lookup, so a key must
 * match the exact interface it was stored under.
 */
#include "platform/sdk/game_sdk.h"

namespace platform::sdk {
namespace {
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services;
};
Registry& R() {
  // Never deleted, so static destructors can still look services up.
  static Registry* r = new Registry;
  return *r;
}
}  // namespace

void GameSdk::Register(std::type_index type, std::shared_ptr<void> service) {
  std::lock_guard<std::mutex> lock(R().mutex);
  // Registering null removes the entry.
  if (service) {
    R().services[type] = std::move(service);
  } else {
    R().services.erase(type);
  }
}

std::shared_ptr<void> GameSdk::Find(std::type_index type) {
  std::lock_guard<std::mutex> lock(R().mutex);
  auto it = R().services.find(type);
  return it == R().services.end() ? nullptr : it->second;
}

void GameSdk::Clear() {
  std::lock_guard<std::mutex> lock(R().mutex);
  R().services.clear();
}

std::string GameSdk::ServiceName(const std::type_info& type) {
  if (type == typeid(ICommonService)) return "common service";
  if (type == typeid(IAuthService)) return "authorisation service";
  if (type == typeid(IUnionService)) return "union service";
  if (type == typeid(IGameRoleService)) return "game role service";
  return type.name();
}

}  // namespace platform::sdk
