// The asset package's own HTTP client: GETs over libcurl's multi interface, advanced by Pump()
// once a frame on the main thread (or waited for), each into memory or into a file, with a total
// time-out and http/https only. A request ends with a result kind and the library's own message or
// the HTTP status. The client owns the transfers; a request object outlives them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace platform::assets {

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError, FileError };

class HttpGet {
 public:
  // Starts a GET of `url`; with a `toFile` path the body goes to that file (created anew). A body
  // longer than `maxBytes` ends the transfer as a connection error, so a server cannot fill the
  // memory or the disk.
  static constexpr std::int64_t kDefaultMaxBytes = std::int64_t{64} << 20;
  static std::shared_ptr<HttpGet> Start(const std::string& url, int timeoutSeconds,
                                        const std::string& toFile = "",
                                        std::int64_t maxBytes = kDefaultMaxBytes);
  ~HttpGet();

  bool isDone() const { return result_ != HttpResult::InProgress; }
  HttpResult result() const { return result_; }
  long status() const { return status_; }
  const std::string& error() const { return error_; }
  const std::string& body() const { return body_; }
  std::int64_t bytesReceived() const { return received_; }
  const std::string& url() const { return url_; }
  // Stops the transfer; the request ends as a connection error "aborted".
  void Abort();

 private:
  friend struct HttpClient;
  friend struct HttpGetAccess;
  HttpGet() = default;
  void Finish(int curlCode);

  std::string url_;
  std::string error_;
  std::string body_;
  std::string filePath_;
  std::FILE* file_ = nullptr;
  void* easy_ = nullptr;
  long status_ = 0;
  std::int64_t received_ = 0;
  std::int64_t maxBytes_ = kDefaultMaxBytes;
  bool tooLarge_ = false;
  HttpResult result_ = HttpResult::InProgress;
};

struct HttpClient {
  // Advances every transfer; waits up to `waitMs` for network activity first.
  static void Pump(int waitMs = 0);
  // Pumps until the request is done (its own time-out bounds the wait).
  static void Wait(HttpGet& request);
  static std::size_t ActiveCount();
  static void AbortAll();
};

}  // namespace platform::assets
