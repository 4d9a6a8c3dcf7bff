// The user-interface toolkit's pieces that the clip player touches: a loader element that shows a
// picture (its texture), can be hidden and is disposed with its window, and the toolkit's stage,
// the scene object that carries the toolkit's own components. Headless: the loader keeps the name
// of the picture it would show. Main thread only.
#pragma once

#include <optional>
#include <string>

namespace engine {
class GameObject;
}

namespace game_services {

class UiLoader {
 public:
  bool visible = true;
  // The picture shown, by name ("<clip>#<frame>" for a video picture); empty for none.
  std::optional<std::string> texture;

  bool isDisposed() const { return disposed_; }
  void Dispose() { disposed_ = true; }

 private:
  bool disposed_ = false;
};

struct UiStage {
  static constexpr const char* kObjectName = "Stage";
  // The stage's scene object: the root object "Stage", made (and kept through scene loads) when the
  // scene has none.
  static engine::GameObject& gameObject();
  // The stage object when there is one, without making it.
  static engine::GameObject* Find();
};

}  // namespace game_services
