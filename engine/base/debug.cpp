/*
 * Formats log lines, echoes them to standard error and raises them on two process-wide events. The
 * Debug helpers funnel into Debug::Write, which raises the threaded event on the calling thread
 * first, then the main-thread event directly or through the poster. An event's callback list is
 * replaced as a whole on change, so a raise can walk the old one without holding the lock. The
 * main thread's id and the poster share one mutex, which Write releases before it calls out.
 */
#include "engine/base/debug.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {
const std::thread::id g_staticInitThread = std::this_thread::get_id();

struct MainThreadState {
  std::mutex mutex;
  std::thread::id id = g_staticInitThread;
  std::function<void(std::function<void()>)> poster;
};

// Allocated on first use and not deleted, so a log call from a static destructor at exit still
// finds a live mutex.
MainThreadState& Main() {
  static MainThreadState* s = new MainThreadState;
  return *s;
}

std::atomic<bool> g_echo{true};
}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  // Reached for a value outside the enumeration, such as one cast from an integer.
  return "Log";
}

struct LogEvent::Impl {
  using Entry = std::pair<Token, std::shared_ptr<const LogCallback>>;
  mutable std::mutex mutex;
  // Not edited once published here: Subscribe, Unsubscribe and Clear build a new vector and swap
  // the pointer under the mutex.
  std::shared_ptr<const std::vector<Entry>> list = std::make_shared<std::vector<Entry>>();
  // Clear does not reset this, so a token from before a Clear cannot remove a callback added after
  // it.
  Token next = 1;
};

LogEvent::LogEvent() : impl_(new Impl) {}
LogEvent::~LogEvent() { delete impl_; }

LogEvent::Token LogEvent::Subscribe(LogCallback callback) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // Entries hold shared pointers, so this copies pointers and leaves the callbacks and their
  // captured state uncopied.
  auto copy = std::make_shared<std::vector<Impl::Entry>>(*impl_->list);
  Token token = impl_->next++;
  copy->emplace_back(token, std::make_shared<const LogCallback>(std::move(callback)));
  impl_->list = std::move(copy);
  return token;
}

void LogEvent::Unsubscribe(Token token) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto copy = std::make_shared<std::vector<Impl::Entry>>();
  for (const auto& e : *impl_->list) {
    if (e.first != token) copy->push_back(e);
  }
  impl_->list = std::move(copy);
}

void LogEvent::Clear() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->list = std::make_shared<std::vector<Impl::Entry>>();
}

std::size_t LogEvent::Count() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->list->size();
}

void LogEvent::Raise(std::string_view condition, std::string_view stackTrace, LogType type) const {
  std::shared_ptr<const std::vector<Impl::Entry>> snapshot;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    snapshot = impl_->list;
  }
  // With the lock released, a callback may subscribe or log again. One that is unsubscribed after
  // the snapshot can still be called, and the snapshot keeps its function alive. An exception from
  // a callback skips those after it and reaches the caller.
  for (const auto& e : *snapshot) (*e.second)(condition, stackTrace, type);
}

LogEvent& LogEvents::logMessageReceived() {
  static LogEvent* e = new LogEvent;
  return *e;
}

LogEvent& LogEvents::logMessageReceivedThreaded() {
  static LogEvent* e = new LogEvent;
  return *e;
}

void LogEvents::SetMainThreadPoster(std::function<void(std::function<void()>)> poster) {
  std::lock_guard<std::mutex> lock(Main().mutex);
  Main().poster = std::move(poster);
}

bool MainThread::IsCurrent() {
  std::lock_guard<std::mutex> lock(Main().mutex);
  return Main().id == std::this_thread::get_id();
}

void MainThread::Mark() {
  std::lock_guard<std::mutex> lock(Main().mutex);
  Main().id = std::this_thread::get_id();
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  if (g_echo.load(std::memory_order_relaxed)) {
    std::string line;
    // The longest prefix, "[Exception] ", takes 12 characters and the newline one more, so 16
    // covers a line without a stack trace.
    line.reserve(message.size() + 16);
    line += '[';
    line += LogTypeName(type);
    line += "] ";
    line += message;
    if (!stackTrace.empty()) {
      line += '\n';
      line += stackTrace;
    }
    line += '\n';
    // The line goes out in one call, which keeps lines from different threads from mixing.
    std::fwrite(line.data(), 1, line.size(), stderr);
  }

  LogEvents::logMessageReceivedThreaded().Raise(message, stackTrace, type);

  std::function<void(std::function<void()>)> poster;
  bool onMain;
  {
    std::lock_guard<std::mutex> lock(Main().mutex);
    onMain = Main().id == std::this_thread::get_id();
    // Copied so that it runs after the mutex is released; a poster that logs would otherwise lock
    // the same non-recursive mutex twice.
    if (!onMain) poster = Main().poster;
  }
  if (onMain || !poster) {
    LogEvents::logMessageReceived().Raise(message, stackTrace, type);
  } else {
    // The closure may run after the caller's text is gone, so it owns copies instead of the views.
    poster([m = std::string(message), s = std::string(stackTrace), type] {
      LogEvents::logMessageReceived().Raise(m, s, type);
    });
  }
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogAssertion(std::string_view message) { Write(LogType::Assert, message); }
void Debug::LogException(std::string_view message, std::string_view stackTrace) {
  Write(LogType::Exception, message, stackTrace);
}
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }
void Debug::SetConsoleEcho(bool on) { g_echo.store(on, std::memory_order_relaxed); }
bool Debug::ConsoleEcho() { return g_echo.load(std::memory_order_relaxed); }

}  // namespace engine
