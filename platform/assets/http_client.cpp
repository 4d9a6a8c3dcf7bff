/*
 * Runs HTTP GETs on one shared libcurl multi handle. Start configures a transfer and enters it in
 * the active map; Pump moves the data, which arrives through HttpGetAccess::Write, and passes
 * ended transfers to HttpGet::Finish. Finish takes the transfer off the handle, closes its file
 * and chooses the result. The map and handle have no lock, so all calls must come from one thread.
 */
#include "platform/assets/http_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <map>

namespace platform::assets {

namespace {

struct Multi {
  CURLM* handle = nullptr;
  // Raw pointers that keep no request alive: an entry must be gone before its HttpGet is, which
  // the destructor ensures through Abort.
  std::map<CURL*, HttpGet*> active;
  Multi() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    handle = curl_multi_init();
  }
};

Multi& multi() {
  static Multi* m = new Multi;  // lives for the whole run
  return *m;
}

}  // namespace

struct HttpGetAccess {
  static std::size_t Write(char* data, std::size_t size, std::size_t n, void* user) {
    auto* self = static_cast<HttpGet*>(user);
    std::size_t bytes = size * n;
    // Checked before storing, so the limit is inclusive: with a limit of 100 and 90 received, a
    // chunk of 10 passes and one of 11 ends the transfer.
    if (self->received_ + static_cast<std::int64_t>(bytes) > self->maxBytes_) {
      self->tooLarge_ = true;
      return 0;  // ends the transfer
    }
    if (self->file_ != nullptr) {
      if (std::fwrite(data, 1, bytes, self->file_) != bytes)
        return 0;  // ends the transfer with a write error
    } else {
      self->body_.append(data, bytes);
    }
    self->received_ += static_cast<std::int64_t>(bytes);
    return bytes;
  }
};

std::shared_ptr<HttpGet> HttpGet::Start(const std::string& url, int timeoutSeconds, const std::string& toFile,
                                        std::int64_t maxBytes) {
  std::shared_ptr<HttpGet> req(new HttpGet());
  req->url_ = url;
  req->maxBytes_ = maxBytes;
  req->filePath_ = toFile;
  if (!toFile.empty()) {
    req->file_ = std::fopen(toFile.c_str(), "wb");
    if (req->file_ == nullptr) {
      // No transfer exists yet, so the result is set directly; the caller gets a request that is
      // already done, not a null pointer.
      req->result_ = HttpResult::FileError;
      req->error_ = "cannot create " + toFile;
      return req;
    }
  }
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    req->Finish(CURLE_FAILED_INIT);
    return req;
  }
  req->easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // libcurl takes 0 as no time-out at all, so zero and negative values become 60 seconds.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds > 0 ? timeoutSeconds : 60));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpGetAccess::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, req.get());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, req.get());
  Multi& m = multi();
  if (curl_multi_add_handle(m.handle, easy) != CURLM_OK) {
    req->Finish(CURLE_FAILED_INIT);
    return req;
  }
  m.active[easy] = req.get();
  return req;
}

HttpGet::~HttpGet() {
  if (!isDone()) Abort();
  if (file_ != nullptr) std::fclose(file_);
}

void HttpGet::Finish(int code) {
  if (easy_ != nullptr) {
    CURL* easy = static_cast<CURL*>(easy_);
    // The status has to be read before cleanup frees the easy handle, and the handle must leave
    // the multi handle before that too.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status_);
    curl_multi_remove_handle(multi().handle, easy);
    multi().active.erase(easy);
    curl_easy_cleanup(easy);
    easy_ = nullptr;
  }
  if (file_ != nullptr) {
    // fclose flushes the last buffered bytes, so a full disk may show only here and turns a good
    // transfer into a FileError.
    if (std::fclose(file_) != 0 && code == CURLE_OK) code = CURLE_WRITE_ERROR;
    file_ = nullptr;
  }
  // Tested first, because the size cut-off also arrives as CURLE_WRITE_ERROR and would otherwise
  // count as a FileError.
  if (tooLarge_) {
    result_ = HttpResult::ConnectionError;
    error_ = "response body larger than " + std::to_string(maxBytes_) + " bytes";
  } else if (code != CURLE_OK) {
    result_ = code == CURLE_WRITE_ERROR ? HttpResult::FileError : HttpResult::ConnectionError;
    error_ = curl_easy_strerror(static_cast<CURLcode>(code));
  } else if (status_ < 200 || status_ >= 300) {
    // To libcurl a 404 is a completed transfer with CURLE_OK, so the status decides: 204 succeeds,
    // 404 ends here.
    result_ = HttpResult::ProtocolError;
    error_ = "HTTP/1.1 " + std::to_string(status_);
  } else {
    result_ = HttpResult::Success;
  }
}

void HttpGet::Abort() {
  if (isDone()) return;
  Finish(CURLE_ABORTED_BY_CALLBACK);
  error_ = "aborted";
}

void HttpClient::Pump(int waitMs) {
  Multi& m = multi();
  if (m.active.empty()) return;
  int running = 0;
  if (waitMs > 0) curl_multi_poll(m.handle, nullptr, 0, waitMs, nullptr);
  curl_multi_perform(m.handle, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(m.handle, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto found = m.active.find(msg->easy_handle);
    if (found == m.active.end()) continue;
    // The result is passed by value; once Finish has removed the handle, `msg` is no longer valid.
    found->second->Finish(msg->data.result);
  }
}

// Other active transfers advance during the wait as well.
void HttpClient::Wait(HttpGet& request) {
  while (!request.isDone()) Pump(20);
}

std::size_t HttpClient::ActiveCount() {
  return multi().active.size();
}

// Each Abort erases its own map entry through Finish, so begin() is fetched afresh every time and
// the loop ends.
void HttpClient::AbortAll() {
  Multi& m = multi();
  while (!m.active.empty()) m.active.begin()->second->Abort();
}

}  // namespace platform::assets
