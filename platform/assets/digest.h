// Lower-case hex digests (SHA-256, MD5) of bytes and of files, through OpenSSL's EVP interface.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::assets {

std::string Sha256Hex(std::string_view bytes);
std::string Md5Hex(std::string_view bytes);
// Empty when the file cannot be read.
std::optional<std::string> FileSha256Hex(const std::string& path);

}  // namespace platform::assets
