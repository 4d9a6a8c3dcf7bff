// A progress bar for a loading screen: at start it finds the bar at "UIWindow/Slider" and its tip
// at "UIWindow/Slider/txt_tips", sets the range 0 to 100 and the value 0, and then adds 0.013 each
// frame (the bar stops at 100). It owns nothing; the scene owns the widgets.
#pragma once

#include "engine/component.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace launcher {

class LoadingLanguage : public engine::Component {
 public:
  engine::Slider* bar() const { return sliderCom; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Slider* sliderCom = nullptr;
  engine::Text* sliderText = nullptr;
};

}  // namespace launcher
