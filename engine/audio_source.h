// An audio source, headless: it keeps what would be played (a clip name, volume, whether it plays)
// so that a video player can route its sound here and a test can see it. Registered as
// "AudioSource".
#pragma once

#include <string>

#include "engine/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1.0f;
  bool isPlaying = false;

  void ReadFields(FieldReader& reader) override;  // "clip", "volume"
};

}  // namespace engine
