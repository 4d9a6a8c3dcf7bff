// The engine's web request: an HTTP GET over libcurl's multi interface, advanced without blocking by
// WebRequests::Pump on the main thread, at most once a frame. A routine that awaits a request pumps
// while it waits, so completion is seen, and the completion callback runs, on the main thread. Only
// http and https are allowed (redirects included); every request has a connection and a whole-transfer
// time-out. A request owns its curl handle and its received body; the pump keeps a sent request alive
// until it ends. Beside it, the global defaults of the separate HTTP client (settings only).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/coroutine.h"

namespace engine {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

  // "InProgress", "Success", "ConnectionError", "ProtocolError", "DataProcessingError".
  static const char* ResultName(Result result);

  static constexpr int kDefaultTimeoutSeconds = 30;
  static constexpr int kDefaultConnectTimeoutSeconds = 10;
  static constexpr std::size_t kDefaultMaxResponseBytes = std::size_t{16} << 20;

  // A GET of `url`, not yet sent.
  static std::shared_ptr<WebRequest> Get(std::string url);

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& url() const { return url_; }
  // Whole-transfer time-out; 0 or less keeps the default (a request is never unbounded).
  void SetTimeout(int seconds);
  int timeout() const { return timeoutSeconds_; }
  void SetConnectTimeout(int seconds);
  // A body larger than this ends the request with DataProcessingError.
  void SetMaxResponseBytes(std::size_t bytes) { maxBytes_ = bytes; }

  // Starts the transfer (once; later calls do nothing) and returns the wait for its end, for
  // `co_await request->SendWebRequest();` in a routine. A request that curl refuses at once (a
  // scheme other than http or https, a malformed URL) ends at the next pump with ConnectionError.
  WaitAwaiter SendWebRequest();
  // Called once on the main thread when the request ends (at once when it has already ended).
  void SetCompleted(std::function<void(WebRequest&)> callback);
  // Ends a running request with ConnectionError "Request aborted".
  void Abort();

  bool isDone() const { return result_ != Result::InProgress; }
  Result result() const { return result_; }
  // The HTTP status (0 when no response arrived).
  long responseCode() const { return responseCode_; }
  // Empty on success; otherwise what went wrong: curl's own message or the HTTP status line.
  const std::string& error() const { return error_; }
  // The received body as text (bytes unchanged), also after a protocol error.
  const std::string& text() const { return body_; }

 private:
  friend struct WebRequests;
  struct Impl;
  explicit WebRequest(std::string url);
  void Start();
  void Finish(Result result, std::string error);
  // The end of a transfer as curl reported it (a CURLcode and the HTTP status).
  void FinishFromPump(int curlCode, long status);
  void FinishIfRefused();
  friend void PumpRequestsNow();

  std::string url_;
  int timeoutSeconds_ = kDefaultTimeoutSeconds;
  int connectTimeoutSeconds_ = kDefaultConnectTimeoutSeconds;
  std::size_t maxBytes_ = kDefaultMaxResponseBytes;
  bool sent_ = false;
  Result result_ = Result::InProgress;
  long responseCode_ = 0;
  std::string error_;
  std::string body_;
  std::function<void(WebRequest&)> completed_;
  std::unique_ptr<Impl> impl_;
};

struct WebRequests {
  // Advances every request in flight without blocking and ends those that finished, running their
  // callbacks. At most once per engine frame (a second call in the same frame does nothing); before
  // the first frame every call pumps.
  static void Pump();
  // Waits up to `milliseconds` for network activity on the requests in flight, then pumps regardless
  // of the frame (for host loops and tools outside the frame driver).
  static void PollAndPump(int milliseconds);
  static std::size_t InFlight();
  // Aborts every request in flight (for tests).
  static void ResetForTests();
};

// Global defaults of the separate HTTP client, which nothing in this system calls; the launcher
// switches both off at start-up for the updatable game code.
struct HttpClientDefaults {
  static bool keepAlive();  // true unless set
  static void SetKeepAlive(bool on);
  static bool cachingDisabled();  // false unless set
  static void SetCachingDisabled(bool disabled);
  static void ResetForTests();
};

}  // namespace engine
