// A sprite as the headless user interface knows it: a name and its rectangle's size in pixels
// (nothing is drawn). Plain value; scene data {"name": "bg", "size": [width, height]}.
#pragma once

#include <string>

#include "engine/base/vector2.h"

namespace engine {

class FieldReader;

struct Sprite {
  std::string name;
  Vector2 size{};  // the sprite rectangle's width and height
};

void ReadFields(FieldReader& reader, Sprite& sprite);

}  // namespace engine
