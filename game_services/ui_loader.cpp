#include "game_services/ui_loader.h"

#include "engine/game_object.h"
#include "engine/scene_tree.h"

namespace game_services {

// Looked up each time rather than cached: a cached object would dangle after a teardown.
engine::GameObject* UiStage::Find() {
  for (std::size_t i = 0; i < engine::SceneTree::rootCount(); ++i) {
    engine::GameObject& root = engine::SceneTree::root(i);
    if (root.name() == kObjectName && !root.destroyed()) return &root;
  }
  return nullptr;
}

engine::GameObject& UiStage::gameObject() {
  if (engine::GameObject* stage = Find()) return *stage;
  engine::GameObject& stage = engine::GameObject::Create(kObjectName);
  engine::DontDestroyOnLoad(stage);
  return stage;
}

}  // namespace game_services
