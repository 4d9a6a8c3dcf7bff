// The size of the (absent) screen in pixels, for layout: the root of every user-interface rectangle.
// 1280 x 720 unless set. Main thread only.
#pragma once

namespace engine {

struct Screen {
  static int width();
  static int height();
  // Sizes below 1 are refused (kept as they were).
  static void SetResolution(int width, int height);
  static void ResetForTests();
};

}  // namespace engine
