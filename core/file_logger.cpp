#include "core/file_logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/exception_text.h"
#include "core/log_time.h"
#include "engine/application.h"
#include "engine/player_prefs.h"

namespace core {
namespace {

std::string SystemError(const char* what, const std::string& path, int err) {
  return std::string(what) + " \"" + path + "\": " + std::strerror(err);
}

// Writes all of the bytes, across short writes and signals. False on any other failure.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// One reusable line buffer per thread: a line costs no allocation once the buffer has grown.
std::string& LineBuffer() {
  thread_local std::string buffer;
  buffer.clear();
  return buffer;
}

}  // namespace

void FileLogger::CheckFileName(std::string_view logfile) {
  if (logfile.empty() || logfile == "." || logfile == ".." ||
      logfile.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    std::string shown;
    for (char c : logfile) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    throw LogFileNameError("log file name \"" + shown +
                           "\" refused: it must name a file inside the persistent data folder");
  }
}

FileLogger::FileLogger(std::string_view logfile, LogLevel level, bool clearOld,
                       const std::string& localStrongName)
    : BaseLogger(level) {
  CheckFileName(logfile);
  filePath = engine::Application::persistentDataPath() + "/";
  fileName = std::string(logfile);
  const std::string path = FullPath();

  const std::int32_t n = engine::PlayerPrefs::GetInt(localStrongName, 0);
  std::int32_t shown = n;
  if (n > 11 || clearOld) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
      throw LogFileError(SystemError("cannot delete", path, errno));
    engine::PlayerPrefs::SetInt(localStrongName, 1);
    shown = 1;
  } else {
    engine::PlayerPrefs::SetInt(localStrongName, n + 1);  // n <= 11: no overflow
  }
  engine::PlayerPrefs::Save();

  std::lock_guard<std::mutex> lock(mutex_);
  OpenLocked();
  std::string header = "+++++";
  AppendHeaderTimestamp(header);
  header += " Loop Counter: ";
  header += std::to_string(shown);
  header += " +++++\n";
  WriteAll(fileWriter, header.data(), header.size());
}

FileLogger::~FileLogger() {
  std::lock_guard<std::mutex> lock(mutex_);
  CloseLocked();
}

void FileLogger::OpenLocked() {
  if (fileWriter >= 0) return;
  const std::string path = FullPath();
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw LogFileError(SystemError("cannot open", path, errno));
  fileWriter = fd;
}

void FileLogger::CloseLocked() {
  if (fileWriter < 0) return;
  ::close(fileWriter);  // every write went straight to the file: nothing to flush
  fileWriter = -1;
}

bool FileLogger::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fileWriter >= 0;
}

void FileLogger::Write(std::string& line) {
  line += '\n';
  std::lock_guard<std::mutex> lock(mutex_);
  if (fileWriter < 0) return;
  // A failed write (disk full, file system gone) drops the line, as a closed sink does.
  WriteAll(fileWriter, line.data(), line.size());
}

void FileLogger::LogException(const std::exception& exception, LogContext) {
  std::string& line = LineBuffer();
  AppendLinePrefix(line);
  line += "[Exception]";
  line += ExceptionText(exception);
  Write(line);
}

void FileLogger::LogMessage(engine::LogType logType, std::string_view msg) {
  if (!IsLogTypeAllowed(logType)) return;
  std::string& line = LineBuffer();
  if (!isBattleLogger) AppendLinePrefix(line);
  line += msg;
  Write(line);
}

void FileLogger::LogFormat(engine::LogType logType, LogContext, std::string_view format, FormatArgs args) {
  if (!IsLogTypeAllowed(logType)) return;
  std::string& line = LineBuffer();
  if (!isBattleLogger) AppendLinePrefix(line);
  line += '[';
  line += engine::LogTypeName(logType);
  line += ']';
  AppendFormatList(line, format, args);
  Write(line);
}

LoggerType FileLogger::GetLoggerType() const {
  return isBattleLogger ? LoggerType::BATTLE_LOGGER : LoggerType::FILE_LOGGER;
}

std::string FileLogger::ReportToServer() {
  std::lock_guard<std::mutex> lock(mutex_);
  CloseLocked();
  const std::string path = FullPath();
  std::string text;
  int readError = 0;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    readError = errno;
  } else {
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        readError = errno;
        break;
      }
      if (n == 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
  }
  // Reopen first on every path: a failed report must not leave the sink silent.
  OpenLocked();
  if (readError != 0) throw LogFileError(SystemError("cannot read", path, readError));
  return text;
}

void FileLogger::CloseLogger() {
  std::lock_guard<std::mutex> lock(mutex_);
  CloseLocked();
}

void FileLogger::ReOpenLogger() {
  std::lock_guard<std::mutex> lock(mutex_);
  OpenLocked();
}

void FileLogger::Close() {
  CloseLogger();
}

}  // namespace core
