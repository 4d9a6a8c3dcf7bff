#include "game_services/mp4_clip_reader.h"

#include <cstdint>

namespace game_services {
namespace {

std::uint64_t Be(std::string_view b, std::size_t at, int size) {
  std::uint64_t v = 0;
  for (int i = 0; i < size; ++i)
    v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// The payload of the first child box of `type` inside `parent` (a run of boxes), or nullopt.
std::optional<std::string_view> Child(std::string_view parent, std::string_view type, std::string& error) {
  std::size_t at = 0;
  while (at < parent.size()) {
    if (parent.size() - at < 8) {
      error = "a box header is cut short";
      return std::nullopt;
    }
    std::uint64_t size = Be(parent, at, 4);
    const std::string_view boxType = parent.substr(at + 4, 4);
    std::size_t header = 8;
    if (size == 1) {  // a 64-bit size follows the type
      if (parent.size() - at < 16) {
        error = "a box header is cut short";
        return std::nullopt;
      }
      size = Be(parent, at + 8, 8);
      header = 16;
    } else if (size == 0) {  // the box runs to the end of its parent
      size = parent.size() - at;
    }
    if (size < header || size > parent.size() - at) {
      error = "the box '" + std::string(boxType) + "' does not fit in its parent";
      return std::nullopt;
    }
    if (boxType == type) return parent.substr(at + header, static_cast<std::size_t>(size) - header);
    at += static_cast<std::size_t>(size);
  }
  return std::nullopt;
}

// The sample count of a sample-size box ('stsz' or the compact 'stz2': both keep it at offset 8).
std::optional<std::uint64_t> SampleCount(std::string_view stbl, std::string& error) {
  for (const char* type : {"stsz", "stz2"}) {
    if (auto box = Child(stbl, type, error)) {
      if (box->size() < 12) {
        error = std::string("the '") + type + "' box is cut short";
        return std::nullopt;
      }
      return Be(*box, 8, 4);
    }
    if (!error.empty()) return std::nullopt;
  }
  error = "the video track has no sample sizes";
  return std::nullopt;
}

}  // namespace

std::optional<engine::VideoClip> ReadMp4Clip(const std::string& name, std::string_view bytes,
                                             std::string& error) {
  error.clear();
  const auto moov = Child(bytes, "moov", error);
  if (!moov) {
    if (error.empty()) error = "no movie header ('moov')";
    return std::nullopt;
  }
  // Walk the tracks in order; the first whose handler is 'vide' is the picture.
  std::string_view rest = *moov;
  while (true) {
    const auto trak = Child(rest, "trak", error);
    if (!trak) {
      if (error.empty()) error = "no video track";
      return std::nullopt;
    }
    // The next search starts after this track's box.
    rest = rest.substr(static_cast<std::size_t>(trak->data() + trak->size() - rest.data()));
    const auto mdia = Child(*trak, "mdia", error);
    if (!mdia) {
      if (!error.empty()) return std::nullopt;
      continue;
    }
    const auto hdlr = Child(*mdia, "hdlr", error);
    if (!error.empty()) return std::nullopt;
    if (!hdlr || hdlr->size() < 12 || hdlr->substr(8, 4) != "vide") continue;

    const auto mdhd = Child(*mdia, "mdhd", error);
    if (!mdhd || mdhd->size() < 4) {
      if (error.empty()) error = "the video track has no media header ('mdhd')";
      return std::nullopt;
    }
    const int version = static_cast<unsigned char>((*mdhd)[0]);
    std::uint64_t timescale = 0;
    std::uint64_t duration = 0;
    if (version == 1 && mdhd->size() >= 32) {
      timescale = Be(*mdhd, 20, 4);
      duration = Be(*mdhd, 24, 8);
    } else if (version == 0 && mdhd->size() >= 20) {
      timescale = Be(*mdhd, 12, 4);
      duration = Be(*mdhd, 16, 4);
    } else {
      error = "the media header ('mdhd') is cut short or of an unknown version";
      return std::nullopt;
    }
    if (timescale == 0) {
      error = "the media header's time scale is 0";
      return std::nullopt;
    }
    const auto minf = Child(*mdia, "minf", error);
    const auto stbl = minf ? Child(*minf, "stbl", error) : std::nullopt;
    if (!stbl) {
      if (error.empty()) error = "the video track has no sample table ('stbl')";
      return std::nullopt;
    }
    const auto samples = SampleCount(*stbl, error);
    if (!samples) return std::nullopt;
    engine::VideoClip clip;
    clip.name = name;
    clip.frameCount = *samples;
    // frames / (duration / timescale); a track of no duration has no rate (an endless clip).
    clip.frameRate = duration == 0 ? 0.0
                                   : static_cast<double>(*samples) * static_cast<double>(timescale) /
                                         static_cast<double>(duration);
    return clip;
  }
}

}  // namespace game_services
