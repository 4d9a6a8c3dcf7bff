/*
 * Each draw call stamps the current colour on a new shape and appends it to one shared list, so a
 * later SetColor does not recolour shapes already drawn. DrawAll empties that list, gathers
 * components from the scene tree and then runs their gizmo hooks, which fill it again.
 */
#include "engine/gizmos.h"

#include "engine/game_object.h"
#include "engine/scene_tree.h"

namespace engine {
namespace {

struct GizmoState {
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<GizmoShape> shapes;
};

GizmoState& G() {
  static GizmoState* g = new GizmoState;
  return *g;
}

}  // namespace

Color Gizmos::color() {
  return G().color;
}
void Gizmos::SetColor(Color c) {
  G().color = c;
}

void Gizmos::DrawLine(Vector3 from, Vector3 to) {
  GizmoShape s;
  s.kind = GizmoShape::Kind::Line;
  s.color = G().color;
  s.from = from;
  s.to = to;
  G().shapes.push_back(s);
}

void Gizmos::DrawWireSphere(Vector3 center, float radius) {
  GizmoShape s;
  s.kind = GizmoShape::Kind::WireSphere;
  s.color = G().color;
  s.from = center;
  s.radius = radius;
  G().shapes.push_back(s);
}

const std::vector<GizmoShape>& Gizmos::drawn() {
  return G().shapes;
}

void Gizmos::Clear() {
  G().shapes.clear();
  G().color = Color{1.0f, 1.0f, 1.0f, 1.0f};
}

void Gizmos::DrawAll() {
  Clear();
  std::vector<Component*> list;
  for (std::size_t r = 0; r < SceneTree::rootCount(); ++r) {
    SceneTree::root(r).VisitSubtree(false, [&](const GameObject& go) {
      for (std::size_t i = 1; i < go.componentCount(); ++i) list.push_back(&go.componentAt(i));
      return true;
    });
  }
  // The hooks run once the walk is over, so the traversal is finished before one can change the
  // tree. A colour set by one component stays in force for the next.
  for (Component* c : list) {
    if (c->isActiveAndEnabled()) ComponentAccess::Call(*c, ComponentAccess::Hook::Gizmos);
  }
}

}  // namespace engine
