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

  AudioSource();
  ~AudioSource() override;
  AudioSource(const AudioSource& other);

  void ReadFields(FieldReader& reader) override;  // "clip", "volume"

  // Whether `source` is an audio source that still exists and is not destroyed: players that keep a
  // target by pointer ask this before touching it, since its object may have left the scene.
  static bool IsAlive(const AudioSource* source);
};

}  // namespace engine
