/*
 * Keeps one process-wide width and height, which SetResolution replaces together.
 */
#include "engine/screen.h"

namespace engine {
namespace {
int g_width = 1280;
int g_height = 720;
}  // namespace

int Screen::width() {
  return g_width;
}
int Screen::height() {
  return g_height;
}

void Screen::SetResolution(int width, int height) {
  // One bad side refuses both: 800 x 0 changes nothing.
  if (width < 1 || height < 1) return;
  g_width = width;
  g_height = height;
}

void Screen::ResetForTests() {
  g_width = 1280;
  g_height = 720;
}

}  // namespace engine
