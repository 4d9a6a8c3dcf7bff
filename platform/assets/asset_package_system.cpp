/*
 * Keeps the settings in one process-wide State and drives the operation and download systems.
 * Update is the frame tick, Destroy stops both systems but leaves the settings, and the log calls
 * go to the given logger or else to the engine's. The folder getters work out their default on
 * each call.
 */
#include "platform/assets/asset_package_system.h"

#include <filesystem>

#include "engine/application.h"
#include "engine/base/debug.h"
#include "engine/resources.h"
#include "platform/assets/async_operation.h"
#include "platform/assets/http_client.h"

namespace platform::assets {

namespace {

struct State {
  std::shared_ptr<ILogger> logger;
  bool initialized = false;
  std::string sandbox;
  std::string streaming;
  EVerifyLevel verify = EVerifyLevel::High;
  // 2^62 bytes, beyond any real file, so by the size rule no download resumes until a smaller
  // limit is set.
  std::int64_t resumeSize = std::int64_t{1} << 62;
  std::vector<long> clearCodes;
};

State& state() {
  // Allocated once and never deleted, so code running during static destruction can still reach
  // it.
  static State* s = new State;
  return *s;
}

}  // namespace

void AssetPackageSystem::Initialize(std::shared_ptr<ILogger> logger) {
  state().logger = std::move(logger);
  state().initialized = true;
}

bool AssetPackageSystem::IsInitialized() {
  return state().initialized;
}

void AssetPackageSystem::Update() {
  OperationSystem::Update();
  HttpClient::Pump(0);
}

void AssetPackageSystem::Destroy() {
  OperationSystem::DestroyAll();
  HttpClient::AbortAll();
  // Folders, verify level and download settings survive for a later Initialize, which replaces
  // only the logger.
  state().initialized = false;
}

void AssetPackageSystem::Log(const std::string& m) {
  if (state().logger)
    state().logger->Log(m);
  else
    engine::Debug::Log(m);
}
void AssetPackageSystem::Warning(const std::string& m) {
  if (state().logger)
    state().logger->Warning(m);
  else
    engine::Debug::LogWarning(m);
}
void AssetPackageSystem::Error(const std::string& m) {
  if (state().logger)
    state().logger->Error(m);
  else
    engine::Debug::LogError(m);
}

std::string AssetPackageSystem::SandboxRoot() {
  // An empty folder counts as unset, so setting one brings the default back.
  if (!state().sandbox.empty()) return state().sandbox;
  return engine::Application::persistentDataPath() + "/AssetPackages";
}
void AssetPackageSystem::SetSandboxRoot(std::string folder) {
  state().sandbox = std::move(folder);
}

std::string AssetPackageSystem::StreamingAssetsRoot() {
  if (!state().streaming.empty()) return state().streaming;
  return engine::Resources::root() + "/StreamingAssets";
}
void AssetPackageSystem::SetStreamingAssetsRoot(std::string folder) {
  state().streaming = std::move(folder);
}

void AssetPackageSystem::ClearSandbox() {
  std::error_code ec;
  std::filesystem::remove_all(SandboxRoot(), ec);
}

EVerifyLevel AssetPackageSystem::CachedFileVerifyLevel() {
  return state().verify;
}
void AssetPackageSystem::SetCachedFileVerifyLevel(EVerifyLevel level) {
  state().verify = level;
}
void AssetPackageSystem::SetBreakpointResumeFileSize(std::int64_t b) {
  state().resumeSize = b;
}
std::int64_t AssetPackageSystem::BreakpointResumeFileSize() {
  return state().resumeSize;
}
void AssetPackageSystem::SetClearFileResponseCodes(std::vector<long> codes) {
  state().clearCodes = std::move(codes);
}
const std::vector<long>& AssetPackageSystem::ClearFileResponseCodes() {
  return state().clearCodes;
}

void AssetPackageSystem::ResetForTests() {
  Destroy();
  State& s = state();
  // Assigns in place, so references from state() stay valid, and this State's hold on the logger
  // is dropped.
  s = State{};
}

}  // namespace platform::assets
