/*
 * Keeping the object alive across scenes lets the quit callback still reach AssetSystem::Destroy.
 */
#include "launcher/bhv_application_quit.h"

#include "engine/game_object.h"
#include "launcher/asset_system.h"

namespace launcher {

void BhvApplicationQuit::Awake() {
  engine::DontDestroyOnLoad(gameObject());
}

void BhvApplicationQuit::OnApplicationQuit() {
  AssetSystem::Destroy();
}

}  // namespace launcher
