#include "core/console_logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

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

void WriteLine(std::string line) {
  line += '\n';
  Console& c = TheConsole();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.fileStream >= 0) {
    if (c.standardOutput) WriteAll(c.fileStream, line.data(), line.size());
  } else if (IsOpen(STDOUT_FILENO)) {
    WriteAll(STDOUT_FILENO, line.data(), line.size());  // redirection failed: the unchanged output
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
  WriteLine(std::string(msg));
}

void ConsoleLogger::LogFormat(engine::LogType logType, LogContext, std::string_view format, FormatArgs args) {
  if (!IsLogTypeAllowed(logType)) return;
  std::string line;
  AppendLinePrefix(line);
  line += '[';
  line += engine::LogTypeName(logType);
  line += ']';
  AppendFormatList(line, format, args);
  WriteLine(std::move(line));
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
