#include "engine/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/base/debug.h"
#include "engine/time.h"

namespace engine {
namespace {

// One multi handle for the whole run, never destroyed, so a late pump at exit still finds it.
CURLM* Multi() {
  static CURLM* multi = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return curl_multi_init();
  }();
  return multi;
}

struct PumpState {
  std::vector<std::shared_ptr<WebRequest>> inFlight;  // sent and not yet ended, in sending order
  int lastPumpFrame = -1;
  bool pumping = false;
};

PumpState& P() {
  static PumpState* p = new PumpState;
  return *p;
}

struct ClientDefaults {
  bool keepAlive = true;
  bool cachingDisabled = false;
};

ClientDefaults& C() {
  static ClientDefaults* c = new ClientDefaults;
  return *c;
}

std::string TrimLine(const char* data, std::size_t n) {
  while (n > 0 && (data[n - 1] == '\r' || data[n - 1] == '\n' || data[n - 1] == ' ')) --n;
  return std::string(data, n);
}

}  // namespace

struct WebRequest::Impl {
  CURL* easy = nullptr;
  bool attached = false;  // added to the multi handle
  bool tooLarge = false;
  std::string setupError;  // a request curl refused before the transfer; ended at the next pump
  std::string statusLine;  // the last "HTTP/..." line received (a redirect's is replaced)
  char errorBuffer[CURL_ERROR_SIZE] = {};
  WebRequest* owner = nullptr;

  void Release() {
    if (easy == nullptr) return;
    if (attached) curl_multi_remove_handle(Multi(), easy);
    attached = false;
    curl_easy_cleanup(easy);
    easy = nullptr;
  }
  ~Impl() { Release(); }

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* impl = static_cast<Impl*>(user);
    const std::size_t n = size * count;
    std::string& body = impl->owner->body_;
    if (n > impl->owner->maxBytes_ - std::min(body.size(), impl->owner->maxBytes_)) {
      impl->tooLarge = true;
      return 0;  // curl ends the transfer with a write error
    }
    body.append(data, n);
    return n;
  }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* impl = static_cast<Impl*>(user);
    const std::size_t n = size * count;
    if (n >= 5 && std::char_traits<char>::compare(data, "HTTP/", 5) == 0)
      impl->statusLine = TrimLine(data, n);
    return n;
  }
};

const char* WebRequest::ResultName(Result result) {
  switch (result) {
    case Result::InProgress:
      return "InProgress";
    case Result::Success:
      return "Success";
    case Result::ConnectionError:
      return "ConnectionError";
    case Result::ProtocolError:
      return "ProtocolError";
    case Result::DataProcessingError:
      return "DataProcessingError";
  }
  return "InProgress";
}

WebRequest::WebRequest(std::string url) : url_(std::move(url)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

void WebRequest::SetTimeout(int seconds) {
  timeoutSeconds_ = seconds > 0 ? seconds : kDefaultTimeoutSeconds;
}

void WebRequest::SetConnectTimeout(int seconds) {
  connectTimeoutSeconds_ = seconds > 0 ? seconds : kDefaultConnectTimeoutSeconds;
}

void WebRequest::Start() {
  if (sent_) return;
  sent_ = true;
  P().inFlight.push_back(shared_from_this());
  impl_ = std::make_unique<Impl>();
  impl_->owner = this;
  CURLM* multi = Multi();
  CURL* e = curl_easy_init();
  if (e == nullptr) {
    impl_->setupError = "the transfer could not be created";
    return;
  }
  impl_->easy = e;
  CURLcode rc = curl_easy_setopt(e, CURLOPT_ERRORBUFFER, impl_->errorBuffer);
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(e, option, value);
  };
  set(CURLOPT_URL, url_.c_str());
  set(CURLOPT_HTTPGET, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 8L);
  set(CURLOPT_ACCEPT_ENCODING, "");  // decode what curl can; a corrupt encoding is a data error
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutSeconds_) * 1000L);
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_) * 1000L);
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes_));
  set(CURLOPT_WRITEFUNCTION, &Impl::OnBody);
  set(CURLOPT_WRITEDATA, impl_.get());
  set(CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  set(CURLOPT_HEADERDATA, impl_.get());
  set(CURLOPT_PRIVATE, impl_.get());
  if (rc != CURLE_OK) {
    impl_->setupError = impl_->errorBuffer[0] != '\0' ? impl_->errorBuffer : curl_easy_strerror(rc);
    return;
  }
  CURLMcode mc = curl_multi_add_handle(multi, e);
  if (mc != CURLM_OK) {
    impl_->setupError = curl_multi_strerror(mc);
    return;
  }
  impl_->attached = true;
}

WaitAwaiter WebRequest::SendWebRequest() {
  Start();
  std::shared_ptr<WebRequest> self = shared_from_this();
  return WaitUntil([self] {
    WebRequests::Pump();
    return self->isDone();
  });
}

void WebRequest::Finish(Result result, std::string error) {
  if (isDone()) return;
  result_ = result;
  error_ = std::move(error);
  if (impl_ != nullptr) impl_->Release();
  if (auto callback = std::move(completed_)) {
    completed_ = nullptr;
    try {
      callback(*this);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
}

void WebRequest::SetCompleted(std::function<void(WebRequest&)> callback) {
  if (isDone()) {
    if (callback) callback(*this);
    return;
  }
  completed_ = std::move(callback);
}

void WebRequest::Abort() {
  if (sent_ && !isDone()) Finish(Result::ConnectionError, "Request aborted");
}

void PumpRequestsNow() {
  PumpState& p = P();
  if (p.pumping) return;  // a callback that pumps again does nothing
  p.pumping = true;
  CURLM* multi = Multi();
  int running = 0;
  curl_multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    char* priv = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    auto* impl = reinterpret_cast<WebRequest::Impl*>(priv);
    if (impl == nullptr || impl->owner == nullptr) continue;
    WebRequest* r = impl->owner;
    if (r->isDone()) continue;
    const CURLcode code = msg->data.result;
    long status = 0;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    r->FinishFromPump(code, status);
  }
  // Requests that curl refused before their transfer end here, in sending order.
  for (std::size_t i = 0; i < p.inFlight.size(); ++i) {
    std::shared_ptr<WebRequest> r = p.inFlight[i];  // a callback may send more and grow the list
    r->FinishIfRefused();
  }
  std::erase_if(p.inFlight, [](const std::shared_ptr<WebRequest>& r) { return r->isDone(); });
  p.pumping = false;
}

void WebRequest::FinishFromPump(int curlCode, long status) {
  responseCode_ = status;
  const auto code = static_cast<CURLcode>(curlCode);
  if (code == CURLE_OK) {
    if (status >= 400) {
      std::string line = impl_->statusLine.empty() ? "HTTP/1.1 " + std::to_string(status) : impl_->statusLine;
      Finish(Result::ProtocolError, std::move(line));
    } else {
      Finish(Result::Success, {});
    }
    return;
  }
  if (code == CURLE_WRITE_ERROR || code == CURLE_FILESIZE_EXCEEDED || code == CURLE_BAD_CONTENT_ENCODING) {
    std::string why = impl_->tooLarge || code == CURLE_FILESIZE_EXCEEDED
                          ? "response body larger than " + std::to_string(maxBytes_) + " bytes"
                          : std::string(curl_easy_strerror(code));
    Finish(Result::DataProcessingError, std::move(why));
    return;
  }
  std::string why = curl_easy_strerror(code);
  if (impl_->errorBuffer[0] != '\0') why += std::string(": ") + impl_->errorBuffer;
  Finish(Result::ConnectionError, std::move(why));
}

void WebRequest::FinishIfRefused() {
  if (!isDone() && impl_ != nullptr && !impl_->setupError.empty()) {
    Finish(Result::ConnectionError, impl_->setupError);
  }
}

void WebRequests::Pump() {
  PumpState& p = P();
  const int frame = Time::frameCount();
  if (frame > 0 && frame == p.lastPumpFrame) return;
  p.lastPumpFrame = frame;
  PumpRequestsNow();
}

void WebRequests::PollAndPump(int milliseconds) {
  if (milliseconds > 0 && !P().inFlight.empty()) {
    curl_multi_poll(Multi(), nullptr, 0, milliseconds, nullptr);
  }
  PumpRequestsNow();
}

std::size_t WebRequests::InFlight() {
  return P().inFlight.size();
}

void WebRequests::ResetForTests() {
  PumpState& p = P();
  auto list = std::move(p.inFlight);
  p.inFlight.clear();
  for (auto& r : list) r->Abort();
  p.lastPumpFrame = -1;
}

bool HttpClientDefaults::keepAlive() {
  return C().keepAlive;
}
void HttpClientDefaults::SetKeepAlive(bool on) {
  C().keepAlive = on;
}
bool HttpClientDefaults::cachingDisabled() {
  return C().cachingDisabled;
}
void HttpClientDefaults::SetCachingDisabled(bool disabled) {
  C().cachingDisabled = disabled;
}
void HttpClientDefaults::ResetForTests() {
  C() = ClientDefaults{};
}

}  // namespace engine
