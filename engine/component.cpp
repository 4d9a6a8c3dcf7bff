/*
 * Forwards a component's lookups to its owning object and applies its enabled switch; the lookups
 * throw when there is no owner, while SetEnabled also works on a detached component.
 */
#include "engine/component.h"

#include <stdexcept>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/scene_tree.h"

namespace engine {

Component::~Component() = default;

void Component::ThrowDetached() {
  throw std::logic_error("the component is not on an object");
}

Transform& Component::transform() const {
  return gameObject().transform();
}
const std::string& Component::name() const {
  return gameObject().name();
}
const std::string& Component::tag() const {
  return gameObject().tag();
}
bool Component::CompareTag(const std::string& tag) const {
  return gameObject().CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
  if (dynamic_cast<Transform*>(this) != nullptr) return;
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is stored before this call, so Reconcile sees it; outside a scene the flag is all
  // that changes.
  if (gameObject_ != nullptr && gameObject_->inScene()) SceneTree::Reconcile(*this);
}

void Component::ReadFields(FieldReader&) {}

std::unique_ptr<Component> Component::Clone() const {
  return ComponentRegistry::CloneOf(*this);
}

}  // namespace engine
