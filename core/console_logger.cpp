#include "core/console_logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "core/debugger.h"
#include "core/exception_text.h"
#include "core/log_time.h"

namespace core {
namespace {

// The console shared by every console sink.
struct Console {
  std::mutex mutex;
  int fileStream = -1;          // our duplicate of the console descriptor
  bool standardOutput = false;  // output not suspended by CloseLogger
  int users = 0;
};

Console& TheConsole() {
  static Console* console = new Console;
  return *console;
}

bool IsOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Length of the well-formed UTF-8 sequence that starts at s[i], or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, a code point above U+10FFFF, a cut end).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong three-byte forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong four-byte forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() - i < length) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
  return length;
}

// The console writer's ASCII encoding: every character outside ASCII becomes one '?', so the console
// shows the same text whatever its code page; a byte that begins no character is one '?' as well.
void AppendAscii(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      out += text[i++];
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    out += '?';
    i += length == 0 ? 1 : length;
  }
}

void WriteLine(std::string_view text) {
  Console& c = TheConsole();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.fileStream >= 0) {
    if (!c.standardOutput) return;
    std::string line;
    line.reserve(text.size() + 1);
    AppendAscii(line, text);
    line += '\n';
    WriteAll(c.fileStream, line.data(), line.size());
  } else if (IsOpen(STDOUT_FILENO)) {
    // Redirection failed: the unchanged console output, which takes the text as it is.
    std::string line(text);
    line += '\n';
    WriteAll(STDOUT_FILENO, line.data(), line.size());
  }
}

}  // namespace

ConsoleLogger::ConsoleLogger(LogLevel level, std::int32_t) : BaseLogger(level) {
  Initialize();
}

ConsoleLogger::~ConsoleLogger() {
  Shutdown();
}

void ConsoleLogger::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  Console& c = TheConsole();
  std::string failure;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    ++c.users;
    if (c.fileStream < 0) {
      const bool attached = IsOpen(STDOUT_FILENO);
      const int console = attached ? STDOUT_FILENO : STDERR_FILENO;
      const char* greeting = attached ? "Console Initialized\n" : "Console Alloced\n";
      WriteAll(console, greeting, std::strlen(greeting));
      c.fileStream = ::fcntl(console, F_DUPFD_CLOEXEC, 3);
      if (c.fileStream < 0) {
        failure = std::strerror(errno);
      } else {
        c.standardOutput = true;
      }
    }
  }
  // Logged with the lock released: the front door may lead back to this sink.
  if (!failure.empty()) Debugger::Log("Couldn't redirect output: " + failure);
}

void ConsoleLogger::Shutdown() {
  if (!initialized_) return;
  initialized_ = false;
  Console& c = TheConsole();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (--c.users > 0) return;
  if (c.fileStream >= 0) ::close(c.fileStream);
  c.fileStream = -1;
  c.standardOutput = false;
}

void ConsoleLogger::SetTitle(std::string_view strName) {
  Console& c = TheConsole();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.fileStream < 0 || !::isatty(c.fileStream)) return;
  std::string seq = "\033]0;";
  for (char ch : strName)
    if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f)
      seq += ch;  // no control bytes into the terminal
  seq += '\a';
  WriteAll(c.fileStream, seq.data(), seq.size());
}

void ConsoleLogger::LogException(const std::exception& exception, LogContext) {
  WriteLine("[Exception]" + ExceptionText(exception) + ")");
}

void ConsoleLogger::LogMessage(engine::LogType logType, std::string_view msg) {
  if (!IsLogTypeAllowed(logType)) return;
  WriteLine(msg);
}

void ConsoleLogger::LogFormat(engine::LogType logType, LogContext, std::string_view format, FormatArgs args) {
  if (!IsLogTypeAllowed(logType)) return;
  std::string line;
  AppendLinePrefix(line);
  line += '[';
  line += engine::LogTypeName(logType);
  line += ']';
  AppendFormatList(line, format, args);
  WriteLine(line);
}

void ConsoleLogger::CloseLogger() {
  Console& c = TheConsole();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.standardOutput = false;
}

void ConsoleLogger::ReOpenLogger() {
  Console& c = TheConsole();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.fileStream >= 0) c.standardOutput = true;
}

}  // namespace core
