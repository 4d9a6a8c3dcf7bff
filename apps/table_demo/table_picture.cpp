/*
 * Renders a finished shot record as a top view and writes it as PNG or SVG, chosen by the file
 * name. The same drawing code serves both formats: it sees only a cairo context and a mapping from
 * table metres to pixels, so the branches differ just in how the surface is made and written out.
 * Shapes are painted back to front, later ones covering earlier ones. Drawing calls return
 * nothing; cairo keeps the first error in the context, which is checked once after all drawing.
 * Failures come back as text, and an empty text means success.
 */
#include "apps/table_demo/table_picture.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace table_demo {
namespace {

constexpr double kPixelsPerMetre = 400.0;
// Width of the wooden rail drawn around the playing surface, m.
constexpr double kRailWidth = 0.12;

struct Rgb {
  double r, g, b;
};

// The usual ball colours; the stripes (9..15) take the colour of number - 8. The green is
// brightened so that its path stands out on the cloth.
Rgb BaseColour(int number) {
  static constexpr Rgb kColours[] = {
      {1.00, 1.00, 1.00},  // 0 cue ball
      {1.00, 0.82, 0.05},  // 1 yellow
      {0.15, 0.35, 0.95},  // 2 blue
      {0.92, 0.12, 0.10},  // 3 red
      {0.62, 0.25, 0.85},  // 4 purple
      {1.00, 0.52, 0.00},  // 5 orange
      {0.35, 0.95, 0.40},  // 6 green
      {0.70, 0.18, 0.20},  // 7 maroon
      {0.05, 0.05, 0.05},  // 8 black
  };
  // Both lines keep the index within the nine table entries. Negative numbers draw as the cue
  // ball; above 8 the colours repeat in eights: 9 gives 8 % 8 + 1 = 1, 15 gives 7, and 17 gives 1
  // again.
  if (number < 0) number = 0;
  if (number > 8) number = (number - 1) % 8 + 1;
  return kColours[number];
}

bool IsStriped(int number) {
  return number >= 9;
}

// A striped ball's path is a lighter tint of its solid partner and drawn dashed, so that every
// ball keeps a colour of its own.
Rgb PathColour(int number) {
  Rgb c = BaseColour(number);
  // Moves each channel 45% of the way to white, so it can't exceed 1: the blue channel of yellow,
  // 0.05, becomes 0.4775 for ball 9.
  if (IsStriped(number)) c = {c.r + (1.0 - c.r) * 0.45, c.g + (1.0 - c.g) * 0.45, c.b + (1.0 - c.b) * 0.45};
  return c;
}

// Weighted brightness, with green counting most. The limit falls between maroon at about 0.338,
// which is dark, and blue at about 0.356, which is not; of the path colours of balls 0 to 15 only
// 7 and 8 are dark.
bool IsDark(Rgb c) {
  return (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) < 0.35;
}

std::string LowerExtension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory, so "out.d/shot" has no extension, while
  // "shot.PNG" yields ".png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 127 would be where char is signed.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return ext;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// Maps table metres to picture pixels: x to the right, z upwards.
class View {
 public:
  // Only the left and top edges are needed as origin. Picture y grows downwards, so Y measures
  // from the largest z; the surface's top left corner lands at (48, 48), the rail's 0.12 m times
  // 400.
  explicit View(const TablePicture& p) : minX_(p.surfaceMin.x), maxZ_(p.surfaceMax.z) {}
  double X(double x) const { return (x - minX_ + kRailWidth) * kPixelsPerMetre; }
  double Y(double z) const { return (maxZ_ - z + kRailWidth) * kPixelsPerMetre; }
  static double Len(double metres) { return metres * kPixelsPerMetre; }

 private:
  double minX_;
  double maxZ_;
};

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Paints from the bottom up: rail, cloth, markings, pocket holes, cushions. Each fill or stroke
// also empties the current path, so the next shape starts fresh.
void DrawTable(cairo_t* cr, const TablePicture& p, const View& v, double width, double height) {
  // Rail.
  cairo_set_source_rgb(cr, 0.36, 0.20, 0.09);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  // Cloth, reaching under the cushions a little.
  const double lip = 0.03;
  cairo_set_source_rgb(cr, 0.06, 0.36, 0.20);
  cairo_rectangle(cr, v.X(p.surfaceMin.x - lip), v.Y(p.surfaceMax.z + lip),
                  View::Len(p.surfaceMax.x - p.surfaceMin.x + 2 * lip),
                  View::Len(p.surfaceMax.z - p.surfaceMin.z + 2 * lip));
  cairo_fill(cr);
  // Head string and foot spot, a quarter of the length from each end.
  const double quarter = (p.surfaceMax.x - p.surfaceMin.x) / 4.0;
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_set_line_width(cr, 1.0);
  cairo_move_to(cr, v.X(p.surfaceMin.x + quarter), v.Y(p.surfaceMin.z));
  cairo_line_to(cr, v.X(p.surfaceMin.x + quarter), v.Y(p.surfaceMax.z));
  cairo_stroke(cr);
  const double midZ = (p.surfaceMin.z + p.surfaceMax.z) / 2.0;
  cairo_arc(cr, v.X(p.surfaceMax.x - quarter), v.Y(midZ), 2.5, 0, 2 * M_PI);
  cairo_fill(cr);

  for (const auto& pocket : p.pockets) {
    cairo_set_source_rgb(cr, 0.02, 0.02, 0.02);
    cairo_arc(cr, v.X(pocket.centre.x), v.Y(pocket.centre.z), View::Len(pocket.radius), 0, 2 * M_PI);
    cairo_fill(cr);
  }

  // Each segment is a subpath of its own, so cairo makes no joins between neighbours; the round
  // caps fill the corners instead. The dark 5 pixel pass is followed by a light 1 pixel line along
  // its middle.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgb(cr, 0.03, 0.24, 0.12);
  cairo_set_line_width(cr, 5.0);
  for (const auto& s : p.cushions) {
    cairo_move_to(cr, v.X(s.a.x), v.Y(s.a.z));
    cairo_line_to(cr, v.X(s.b.x), v.Y(s.b.z));
  }
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.55, 0.85, 0.60);
  cairo_set_line_width(cr, 1.0);
  for (const auto& s : p.cushions) {
    cairo_move_to(cr, v.X(s.a.x), v.Y(s.a.z));
    cairo_line_to(cr, v.X(s.b.x), v.Y(s.b.z));
  }
  cairo_stroke(cr);
}

void DrawPath(cairo_t* cr, const TablePicture::BallPath& ball, const View& v) {
  // A single point has no line to draw; such a ball still gets its outline and disc from DrawBall.
  if (ball.path.size() < 2) return;
  const Rgb c = PathColour(ball.number);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Called once for the halo and once for the colour, because cairo_stroke consumes the path. The
  // halo is 4 pixels wide under a 2 pixel line, so 1 pixel shows on each side.
  auto trace = [&] {
    cairo_move_to(cr, v.X(ball.path[0].x), v.Y(ball.path[0].z));
    for (size_t i = 1; i < ball.path.size(); ++i) cairo_line_to(cr, v.X(ball.path[i].x), v.Y(ball.path[i].z));
  };
  // A halo of the opposite lightness keeps dark and light paths visible on the cloth.
  trace();
  if (IsDark(c)) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  } else {
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  }
  cairo_set_line_width(cr, 4.0);
  cairo_stroke(cr);
  trace();
  SetColour(cr, c);
  cairo_set_line_width(cr, 2.0);
  if (IsStriped(ball.number)) {
    const double dashes[] = {9.0, 4.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
  }
  cairo_stroke(cr);
  // The dash pattern stays in the context until changed; without this reset the outlines drawn
  // later would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0.0);
}

void DrawCollisionDots(cairo_t* cr, const TablePicture::BallPath& ball, const View& v) {
  const Rgb c = PathColour(ball.number);
  for (const auto& pt : ball.collisions) {
    cairo_arc(cr, v.X(pt.x), v.Y(pt.z), 3.2, 0, 2 * M_PI);
    SetColour(cr, c);
    // Keeps the circle as current path so that the stroke below can outline it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
  }
}

void DrawBall(cairo_t* cr, const TablePicture::BallPath& ball, const View& v) {
  if (ball.path.empty()) return;
  const Rgb c = BaseColour(ball.number);
  const PlanePoint start = ball.path.front();
  const PlanePoint end = ball.path.back();
  const double r = View::Len(ball.radius);
  // Where it started: a faint outline.
  cairo_arc(cr, v.X(start.x), v.Y(start.z), r, 0, 2 * M_PI);
  SetColour(cr, c, 0.6);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  // A pocketed ball leaves just its starting outline, its path and its dots.
  if (ball.pocketed) return;
  // Where it stopped: the ball itself, a stripe as a band across a white ball.
  const double x = v.X(end.x), y = v.Y(end.z);
  // The clip trims the square-cornered stripe and the unbounded paint to the ball's disc. Save and
  // restore bracket it, since a clip can only shrink otherwise and would cut off everything drawn
  // afterwards.
  cairo_save(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_clip(cr);
  if (IsStriped(ball.number)) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    SetColour(cr, c);
    cairo_rectangle(cr, x - r, y - r * 0.55, 2 * r, r * 1.1);
    cairo_fill(cr);
  } else {
    SetColour(cr, c);
    cairo_paint(cr);
  }
  cairo_restore(cr);
  // cairo_clip consumed the first circle, so the outline needs a new one, drawn outside the clip
  // to keep its full width.
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  if (ball.number > 0) {
    const std::string label = std::to_string(ball.number);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, r * 0.95);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, label.c_str(), &ext);
    cairo_arc(cr, x, y, r * 0.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Centres the inked box, not the text origin. With a width of 6 and an x_bearing of 1 the text
    // starts at x - 4, and its ink covers x - 3 to x + 3.
    cairo_move_to(cr, x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, label.c_str());
    // Text leaves a current point behind; the next shape must not join it with a line.
    cairo_new_path(cr);
  }
}

void DrawCaption(cairo_t* cr, const std::string& caption, double height) {
  if (caption.empty()) return;
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13.0);
  cairo_set_source_rgb(cr, 0.93, 0.87, 0.75);
  // Starts 78 pixels from the left, with the baseline 12 pixels above the bottom edge, inside the
  // 48 pixel rail.
  cairo_move_to(cr, View::Len(kRailWidth) + 30.0, height - 12.0);
  cairo_show_text(cr, caption.c_str());
  cairo_new_path(cr);
}

void Draw(cairo_t* cr, const TablePicture& p, double width, double height) {
  const View v(p);
  DrawTable(cr, p, v, width, height);
  DrawCaption(cr, p.caption, height);
  // Three passes over the balls, so that no ball's path hides another ball's dots, and neither
  // covers a resting ball.
  for (const auto& ball : p.balls) DrawPath(cr, ball, v);
  for (const auto& ball : p.balls) DrawCollisionDots(cr, ball, v);
  for (const auto& ball : p.balls) DrawBall(cr, ball, v);
}

std::string CairoError(const std::string& path, cairo_status_t status) {
  return "cannot write picture " + path + ": " + cairo_status_to_string(status);
}

}  // namespace

std::string WriteTablePicture(const TablePicture& picture, const std::string& path) {
  const double spanX = static_cast<double>(picture.surfaceMax.x) - picture.surfaceMin.x;
  const double spanZ = static_cast<double>(picture.surfaceMax.z) - picture.surfaceMin.z;
  // Written as a negated conjunction so that a NaN span, for which every comparison is false, is
  // refused too. This runs before the sizes are cast to int below.
  if (!(spanX > 0.0 && spanZ > 0.0 && spanX < 100.0 && spanZ < 100.0)) {
    return "cannot write picture " + path + ": the playing surface is empty or larger than 100 m";
  }
  // Rounded up so that a partly covered last pixel is kept. A surface of 2.54 by 1.27 m gives 2.78
  // * 400 = 1112 by 1.51 * 400 = 604 pixels.
  const double width = std::ceil(View::Len(spanX + 2 * kRailWidth));
  const double height = std::ceil(View::Len(spanZ + 2 * kRailWidth));
  const std::string ext = LowerExtension(path);

  if (ext == ".png") {
    SurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    // cairo's create functions report failure through the status of the returned object, not by a
    // null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      return CairoError(path, cairo_surface_status(surface.get()));
    }
    {
      // The inner scope releases the context before the surface is written out.
      ContextPtr cr(cairo_create(surface.get()));
      Draw(cr.get(), picture, width, height);
      if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return CairoError(path, cairo_status(cr.get()));
    }
    const cairo_status_t st = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (st != CAIRO_STATUS_SUCCESS) return CairoError(path, st);
    return {};
  }
  if (ext == ".svg") {
    SurfacePtr surface(cairo_svg_surface_create(path.c_str(), width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      return CairoError(path, cairo_surface_status(surface.get()));
    }
    {
      ContextPtr cr(cairo_create(surface.get()));
      Draw(cr.get(), picture, width, height);
      if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return CairoError(path, cairo_status(cr.get()));
    }
    // Finishing flushes the remaining SVG output, so write errors may appear only in the status
    // read after it. Leaving this to the destructor would lose them.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      return CairoError(path, cairo_surface_status(surface.get()));
    }
    return {};
  }
  return "cannot write picture " + path + ": the name must end in .png or .svg";
}

}  // namespace table_demo
