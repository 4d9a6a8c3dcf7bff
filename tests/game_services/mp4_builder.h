// Builds small MP4 headers for the clip tests: boxes by type and payload, and a movie with one
// video track of a given sample count, time scale and duration.
#pragma once

#include <cstdint>
#include <string>

namespace mp4_test {

inline std::string Be32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
  return s;
}
inline std::string Be64(std::uint64_t v) {
  return Be32(static_cast<std::uint32_t>(v >> 32)) + Be32(static_cast<std::uint32_t>(v));
}
inline std::string Box(const std::string& type, const std::string& payload) {
  return Be32(static_cast<std::uint32_t>(8 + payload.size())) + type + payload;
}
inline std::string Hdlr(const std::string& handler) {
  return Box("hdlr", Be32(0) + Be32(0) + handler + std::string(12, '\0') + "name");
}
inline std::string MdhdV0(std::uint32_t timescale, std::uint32_t duration) {
  return Box("mdhd", Be32(0) + Be32(0) + Be32(0) + Be32(timescale) + Be32(duration) + Be32(0));
}
inline std::string MdhdV1(std::uint32_t timescale, std::uint64_t duration) {
  return Box("mdhd", Be32(0x01000000) + Be64(0) + Be64(0) + Be32(timescale) + Be64(duration) + Be32(0));
}
inline std::string Stsz(std::uint32_t count) {
  return Box("stsz", Be32(0) + Be32(0) + Be32(count));
}
inline std::string Track(const std::string& handler, const std::string& mdhd, const std::string& sampleBox) {
  return Box("trak",
             Box("tkhd", std::string(84, '\0')) +
                 Box("mdia", mdhd + Hdlr(handler) +
                                 Box("minf", Box("stbl", Box("stsd", Be32(0) + Be32(0)) + sampleBox))));
}
// A file: 'ftyp', then 'moov' holding the tracks, then the media data.
inline std::string Movie(const std::string& tracks) {
  return Box("ftyp", "isom" + Be32(512)) + Box("moov", Box("mvhd", std::string(100, '\0')) + tracks) +
         Box("mdat", std::string(16, 'x'));
}
// One video track of `frames` frames at `fps` (time scale 1000).
inline std::string VideoFile(std::uint32_t frames, std::uint32_t durationMs) {
  return Movie(Track("vide", MdhdV0(1000, durationMs), Stsz(frames)));
}

}  // namespace mp4_test
