// Reads what the video player needs from an MP4 file's header: the first video track's frame
// count (its sample count) and frame rate (samples per second of the track's duration). Nothing is
// decoded. Every box size and offset is checked against the bytes, so a truncated or hostile file
// gives an error, never a read past the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/video_player.h"

namespace game_services {

// The clip named `name`, or nullopt with `error` saying what is wrong.
std::optional<engine::VideoClip> ReadMp4Clip(const std::string& name, std::string_view bytes,
                                             std::string& error);

}  // namespace game_services
