#include "game_services/console_to_sceen.h"

namespace {

// Bytes and UTF-16 units of the UTF-8 character that starts at `i`. A byte that does not start a
// well-formed sequence counts as one character of one byte.
void NextChar(std::string_view s, std::size_t i, std::size_t& bytes, int& units) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = 1;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
  }
  if (n > 1) {
    bool ok = i + n <= s.size();
    for (std::size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!ok) n = 1;
  }
  bytes = n;
  units = n == 4 ? 2 : 1;  // a character beyond the basic plane is a surrogate pair
}

}  // namespace

// The engine calls OnDisable before freeing an enabled component; this covers one freed without it.
ConsoleToSceen::~ConsoleToSceen() {
  OnDisable();
}

void ConsoleToSceen::OnEnable() {
  if (subscribed_) return;
  token_ = engine::LogEvents::logMessageReceived().Subscribe(
      [this](std::string_view condition, std::string_view stackTrace, engine::LogType type) {
        Log(condition, stackTrace, type);
      });
  subscribed_ = true;
}

void ConsoleToSceen::OnDisable() {
  if (!subscribed_) return;
  engine::LogEvents::logMessageReceived().Unsubscribe(token_);
  subscribed_ = false;
}

void ConsoleToSceen::Log(std::string_view logString, std::string_view /*stackTrace*/,
                         engine::LogType /*type*/) {
  // Every line feed splits, so "a\n" gives "a" and an empty last line.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = logString.find('\n', start);
    Append(logString.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  while (_lines.size() > static_cast<std::size_t>(maxLines)) _lines.pop_front();
  _logStr.clear();
  for (std::size_t i = 0; i < _lines.size(); ++i) {
    if (i > 0) _logStr += '\n';
    _logStr += _lines[i];
  }
}

void ConsoleToSceen::Append(std::string_view line) {
  if (line.empty()) {
    _lines.emplace_back();
    return;
  }
  // Consecutive pieces of at most maxLineLength characters, the last one shorter, none empty.
  std::size_t pieceStart = 0;
  std::size_t i = 0;
  int units = 0;
  while (i < line.size()) {
    std::size_t bytes = 0;
    int charUnits = 0;
    NextChar(line, i, bytes, charUnits);
    if (units + charUnits > maxLineLength) {
      _lines.emplace_back(line.substr(pieceStart, i - pieceStart));
      pieceStart = i;
      units = 0;
    }
    units += charUnits;
    i += bytes;
  }
  _lines.emplace_back(line.substr(pieceStart));
}
