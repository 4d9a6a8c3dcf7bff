// The console sink writes to standard output; the test puts a real file there for its duration.
#include "core/console_logger.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "log_fixture.h"

using core::ConsoleLogger;
using core::LogLevel;
using engine::LogType;

namespace {

struct ConsoleSink : core_test::LogFixture {
  int saved = -1;
  std::string path;
  void Capture() {
    path = (dir / "stdout.txt").string();
    std::fflush(stdout);
    saved = ::dup(STDOUT_FILENO);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  std::string Release() {
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    return core_test::ReadFile(path);
  }
};

}  // namespace

TEST_F(ConsoleSink, LineFormsCloseReopenAndSharedConsole) {
  Capture();
  {
    ConsoleLogger console(LogLevel::Assert, 15);
    console.LogMessage(LogType::Warning, "plain");
    console.LogMessage(LogType::Log, "refused by level");
    const core::FormatArg arg(2.5f);
    console.LogFormat(LogType::Error, nullptr, "v={0}", core::FormatArgs(&arg, 1));
    console.LogException(std::runtime_error("bad"), nullptr);
    console.SetTitle("not a terminal: nothing written");
    console.CloseLogger();
    console.CloseLogger();
    console.LogMessage(LogType::Error, "lost");
    console.ReOpenLogger();
    {
      ConsoleLogger second(LogLevel::Info, 0);  // shares the console; its end does not end the first's
      second.LogMessage(LogType::Log, "second");
      second.Shutdown();
    }
    console.LogMessage(LogType::Error, "still");
    EXPECT_EQ(console.ReportToServer(), "");
    EXPECT_EQ(console.GetLoggerType(), core::LoggerType::CONSOLE_LOGGER);
  }
  const std::string out = Release();
  EXPECT_EQ(out, std::string("Console Initialized\nplain\n") + core_test::kPrefix +
                     "[Error]v=2.5\n[Exception]std::runtime_error: bad)\nsecond\nstill\n");
}

// The console writer is ASCII: one '?' per character outside ASCII (whatever its UTF-8 length), and
// one per byte that begins no character.
TEST_F(ConsoleSink, CharactersOutsideAsciiShowAsOneQuestionMarkEach) {
  const std::pair<std::string, std::string> rows[] = {
      {"dll未加载", "dll???"},
      {"caf\xc3\xa9 \xf0\x9f\x98\x80!", "caf? ?!"},       // two and four bytes
      {"\xff|\x80|\xc0\xaf|\xed\xa0\x80", "?|?|??|???"},  // stray, overlong and surrogate bytes
      {"cut \xe4\xb8", "cut ??"},                         // a character cut short
  };
  Capture();
  {
    ConsoleLogger console(LogLevel::Info, 0);
    for (const auto& [in, out] : rows) console.LogMessage(LogType::Log, in);
    const core::FormatArg arg("é");
    console.LogFormat(LogType::Warning, nullptr, "{0}", core::FormatArgs(&arg, 1));
  }
  std::string expect = "Console Initialized\n";
  for (const auto& [in, out] : rows) expect += out + "\n";
  expect += std::string(core_test::kPrefix) + "[Warning]?\n";
  EXPECT_EQ(Release(), expect);
}
