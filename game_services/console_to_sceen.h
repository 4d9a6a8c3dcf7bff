// An on-screen log for the updatable game code: while enabled it takes every line of the engine's
// log (the main-thread event), cuts long messages into pieces of at most 120 characters and keeps
// the last 50 lines, joined by "\n", as one text. It keeps the text and the font size; drawing them
// is the screen's business. A scene component; the lines go with it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "engine/base/debug.h"
#include "engine/component.h"

class ConsoleToSceen : public engine::Component {
 public:
  ~ConsoleToSceen() override;

  std::int32_t fontSize = 15;

  // Takes one message of the engine's log; `stackTrace` and `type` are not used.
  void Log(std::string_view logString, std::string_view stackTrace, engine::LogType type);

  // The collected lines joined by "\n".
  const std::string& logText() const { return _logStr; }
  const std::deque<std::string>& lines() const { return _lines; }

  // Characters are counted as the screen's text counts them (UTF-16 units); a piece never ends
  // inside a character's bytes.
  static constexpr std::int32_t maxLines = 50;
  static constexpr std::int32_t maxLineLength = 120;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Append(std::string_view line);

  std::string _logStr;
  std::deque<std::string> _lines;
  engine::LogEvent::Token token_ = 0;
  bool subscribed_ = false;
};
