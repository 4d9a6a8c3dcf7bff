// The demo's own scene components: where the playing surface lies and where the pockets are. The
// physics knows nothing of pockets (a pocket is only a gap in the cushion chains); these components
// carry what the demo needs to tell a pocketed ball from an escaped one and to draw the table.
// Plain scene data; they do nothing each frame.
#pragma once

#include "engine/base/vector2.h"
#include "engine/component.h"

namespace table_demo {

// On the table's root object: the rectangle inside the cushion noses, in table coordinates
// (x = world x, y = world z), m.
class TableLayout : public engine::Component {
 public:
  engine::Vector2 surfaceMin{};
  engine::Vector2 surfaceMax{};

  // Fields "surfaceMin" and "surfaceMax": [x, z]; min must lie below max on both axes.
  void ReadFields(engine::FieldReader& reader) override;
};

// One pocket: its object's position is the centre of the hole (drawn with `radius`), and the mouth
// is the gap between the cushion-nose ends mouthA and mouthB (table coordinates [x, z], m).
class TablePocket : public engine::Component {
 public:
  float radius = 0.0f;
  engine::Vector2 mouthA{};
  engine::Vector2 mouthB{};

  // Fields "radius", "mouthA", "mouthB"; the mouth must be wider than 0.
  void ReadFields(engine::FieldReader& reader) override;
};

// Registers "TableLayout" and "TablePocket" with the engine's component registry, together with the
// physics scene components.
void RegisterTableDemoComponents();

}  // namespace table_demo
