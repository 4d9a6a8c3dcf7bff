// The file sink: one text file in the persistent data folder, appended line by line (UTF-8, no
// byte-order mark, each line written whole with one write call under the sink's own lock, so lines
// from two threads never mix). At creation it runs the wipe cycle on a start counter kept in the
// stored preferences and writes a header line. Marked as a battle sink it writes no time prefix
// on its own lines. Owns its open file; closes it when destroyed.
#pragma once

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/ilogger.h"

namespace core {

// A log file name that would reach outside the persistent data folder or name no file: empty, ".",
// "..", a path separator or a NUL; or a name given twice in one configuration list.
class LogFileNameError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Opening, deleting or reading a log file failed; the message names the file and the system's reason.
class LogFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FileLogger final : public BaseLogger, public ILogger {
 public:
  // Counter n = the stored integer under localStrongName (0 when absent). n > 11 or clearOld: the file
  // is deleted, 1 is stored and shown; otherwise n + 1 is stored and n shown. The preferences are
  // saved either way. Then the file is opened for appending and the header
  // "+++++yyyy-MM-dd HH:mm:ss.fff Loop Counter: <shown> +++++" written.
  // Throws LogFileNameError for a refused name (before anything is touched) and LogFileError when the
  // file cannot be deleted or opened.
  FileLogger(std::string_view logfile, LogLevel level, bool clearOld, const std::string& localStrongName);
  ~FileLogger() override;

  // Throws LogFileNameError when the name is refused (see above).
  static void CheckFileName(std::string_view logfile);

  void SetBattleLogger(bool flag) { isBattleLogger = flag; }

  void LogException(const std::exception& exception, LogContext context) override;
  void LogMessage(engine::LogType logType, std::string_view msg) override;
  void LogFormat(engine::LogType logType, LogContext context, std::string_view format,
                 FormatArgs args) override;
  LoggerType GetLoggerType() const override;
  // The whole file. The sink is open afterwards on every path, also when the read fails (the
  // failure is then passed on).
  std::string ReportToServer() override;
  void CloseLogger() override;
  void ReOpenLogger() override;
  void Close() override;

  // persistent data folder + "/" + file name.
  std::string FullPath() const { return filePath + fileName; }
  bool IsOpen() const;

 private:
  void Write(std::string& line);  // appends the line end; drops the line while closed
  void OpenLocked();
  void CloseLocked();

  std::string filePath;
  int fileWriter = -1;  // the open file descriptor, -1 while closed; guarded by mutex_
  std::string fileName;
  std::atomic<bool> isBattleLogger{false};
  mutable std::mutex mutex_;
};

}  // namespace core
