// The engine's web request against a loopback server whose handlers script the network's answers.
#include "engine/web_request.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/coroutine.h"
#include "engine/frame_driver.h"
#include "loopback_server.h"

namespace {

using engine::WebRequest;
using engine::WebRequests;
using Result = engine::WebRequest::Result;

// Pumps until the request ends, for at most `seconds` of real time.
void RunToEnd(WebRequest& r, double seconds = 10) {
  // The steady clock keeps the limit right when the wall clock is changed. On reaching it the
  // function returns with the request unfinished, so a stuck request fails the caller's checks
  // instead of hanging the run.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!r.isDone() && std::chrono::steady_clock::now() < end) WebRequests::PollAndPump(20);
}

// Gives each test a running server whose routes each play one kind of answer. The routes are
// registered before Start, and requests are built afterwards because Url needs the bound port.
class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server_.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
      res.status = 503;
      res.set_content("try later", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // Promises 1,000 bytes, sends 10 and drops the connection.
    server_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      // The first call comes with offset 0 and sends ten bytes; the next comes with offset 10 and
      // returns false, which makes httplib give up the response with 990 bytes still owed.
      res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;
        sink.write("0123456789", 10);
        return true;
      });
    });
    // A body that trickles out: the first byte at once, then one byte every 200 ms for a minute.
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // The 299 waits of 200 ms add up to 59.8 seconds, far beyond the time-out a test sets.
      res.set_content_provider(300, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sink.write("x", 1);
        return true;
      });
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'b'), "application/octet-stream");
    });
    // The header promises gzip but the body is plain text, so the status arrives intact and only
    // the decoding fails. That is why the table expects code 200 beside a DataProcessingError.
    server_.Get("/badgzip", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content("definitely not gzip", "text/plain");
    });
    // Redirects from HTTP to another scheme. The client must stop there, keeping the 302 and no
    // text, rather than read a local file.
    server_.Get("/tofile", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    // Echoes both parameters, so the test sees that the query string reached the server unharmed.
    server_.Get("/query", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_param_value("version") + "|" + req.get_param_value("platform"), "text/plain");
    });
    server_.Start();
  }
  void TearDown() override {
    // The request state is reached through static calls and so outlives a test; it is cleared
    // while the server is still up.
    WebRequests::ResetForTests();
    server_.Stop();
  }
  web_test::LoopbackServer server_;
};

struct Case {
  const char* path;
  Result result;
  long code;
  const char* error;  // what error() begins with
  const char* text;
};

TEST_F(WebRequestTest, ResultKindsFollowWhatTheServerDoes) {
  // Rows with a failed result can still carry a status and text: "/cut" keeps its 200 and the ten
  // bytes that arrived, and "/busy" keeps the body sent with the 503.
  const Case cases[] = {
      {"/ok", Result::Success, 200, "", "hello"},
      {"/busy", Result::ProtocolError, 503, "HTTP/1.1 503 Service Unavailable", "try later"},
      {"/missing", Result::ProtocolError, 404, "HTTP/1.1 404 Not Found", ""},
      {"/cut", Result::ConnectionError, 200, "Transferred a partial file", "0123456789"},
      {"/badgzip", Result::DataProcessingError, 200, "Unrecognized or bad HTTP Content or Transfer-Encoding",
       ""},
      {"/tofile", Result::ConnectionError, 302, "Unsupported protocol", ""},
      {"/query?version=0.0.9&platform=android", Result::Success, 200, "", "0.0.9|android"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = WebRequest::Get(server_.Url(c.path));
    r->SendWebRequest();
    RunToEnd(*r);
    // Comparing names rather than enumerators makes a failure print readable words.
    EXPECT_EQ(WebRequest::ResultName(r->result()), std::string(WebRequest::ResultName(c.result)));
    EXPECT_EQ(r->responseCode(), c.code);
    // rfind with position 0 tests for a prefix, so extra detail after the expected words is
    // allowed. An empty prefix matches any error, hence the separate check for success below.
    EXPECT_EQ(r->error().rfind(c.error, 0), 0u) << r->error();
    if (c.result == Result::Success) {
      EXPECT_EQ(r->error(), "");
    }
    EXPECT_EQ(r->text(), c.text);
  }
  EXPECT_EQ(WebRequests::InFlight(), 0u);
}

TEST_F(WebRequestTest, NothingListeningIsAConnectionError) {
  auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(web_test::ClosedPort()) + "/version");
  r->SendWebRequest();
  RunToEnd(*r);
  EXPECT_EQ(r->result(), Result::ConnectionError);
  // No status line ever arrives, so the code stays 0.
  EXPECT_EQ(r->responseCode(), 0);
  EXPECT_NE(r->error(), "");
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAreFetched) {
  // The last entry has no scheme at all; it must end as a failed request like the others.
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url"}) {
    SCOPED_TRACE(url);
    auto r = WebRequest::Get(url);
    r->SendWebRequest();
    RunToEnd(*r);
    EXPECT_EQ(r->result(), Result::ConnectionError);
    EXPECT_EQ(r->text(), "");
  }
}

TEST_F(WebRequestTest, ASlowBodyEndsAtTheTimeOut) {
  // The time-out, not the end of the body, ends the request: the body would take a minute. The
  // margins hold on a loaded machine, where the first byte alone may take a good part of a second.
  auto r = WebRequest::Get(server_.Url("/slow"));
  r->SetTimeout(2);
  const auto start = std::chrono::steady_clock::now();
  r->SendWebRequest();
  // The 30 second limit lies well above the 2 second time-out, so it is the request itself that
  // ends the wait.
  RunToEnd(*r, 30);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r->result(), Result::ConnectionError);
  EXPECT_NE(r->error().find("Timeout"), std::string::npos) << r->error();
  EXPECT_LT(took, 20.0);
  // What arrived before the time-out stays readable: at one byte every 200 ms, two seconds bring
  // roughly ten of the 300 bytes.
  EXPECT_GT(r->text().size(), 0u);
  EXPECT_LT(r->text().size(), 300u);
}

TEST_F(WebRequestTest, ABodyOverTheLimitIsADataProcessingError) {
  auto r = WebRequest::Get(server_.Url("/big"));
  // The body has 4,096 bytes, so it passes this limit whatever the sizes of the pieces it arrives
  // in.
  r->SetMaxResponseBytes(1000);
  r->SendWebRequest();
  RunToEnd(*r);
  EXPECT_EQ(r->result(), Result::DataProcessingError);
  EXPECT_LE(r->text().size(), 1000u);
}

TEST_F(WebRequestTest, TimeOutsAreNeverUnbounded) {
  auto r = WebRequest::Get(server_.Url("/ok"));
  EXPECT_EQ(r->timeout(), WebRequest::kDefaultTimeoutSeconds);
  // Zero and negative values mean the default, not "no limit"; a positive value is kept as given.
  r->SetTimeout(0);
  EXPECT_EQ(r->timeout(), WebRequest::kDefaultTimeoutSeconds);
  r->SetTimeout(-5);
  EXPECT_EQ(r->timeout(), WebRequest::kDefaultTimeoutSeconds);
  r->SetTimeout(7);
  EXPECT_EQ(r->timeout(), 7);
}

TEST_F(WebRequestTest, AbortEndsARunningRequestOnce) {
  auto r = WebRequest::Get(server_.Url("/slow"));
  int calls = 0;
  r->SetCompleted([&](WebRequest&) { ++calls; });
  r->SendWebRequest();
  WebRequests::PollAndPump(0);
  // Nothing is pumped between here and the checks, so the result and the callback must be in place
  // when Abort returns. The second call must neither run the callback again nor change the
  // outcome.
  r->Abort();
  r->Abort();
  EXPECT_EQ(r->result(), Result::ConnectionError);
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_EQ(calls, 1);
  WebRequests::PollAndPump(0);
  EXPECT_EQ(WebRequests::InFlight(), 0u);
}

// A routine awaits the request across frames; the completion callback and the routine's next step
// run on the main thread, and several requests in flight are pumped together.
TEST_F(WebRequestTest, ARoutineAwaitsRequestsAcrossFrames) {
  engine::FrameDriver::ResetForTests();
  const auto mainThread = std::this_thread::get_id();
  std::string seen;
  bool callbackOnMain = false;
  // The coroutine reaches its captures through this lambda object, so the lambda has to outlive
  // the routine. Passing a temporary lambda's coroutine to Start would leave it with dangling
  // references after its first suspension.
  auto routine = [&]() -> engine::Coroutine {
    auto first = WebRequest::Get(server_.Url("/ok"));
    auto second = WebRequest::Get(server_.Url("/busy"));
    second->SetCompleted([&](WebRequest&) { callbackOnMain = std::this_thread::get_id() == mainThread; });
    // Sent before the first request is awaited, so both are in flight together.
    second->SendWebRequest();
    co_await first->SendWebRequest();
    co_await second->SendWebRequest();  // already sent: only waits
    seen = first->text() + "/" + WebRequest::ResultName(second->result());
  };
  engine::Coroutines::Start(routine());
  // The frame time of 0.016 is only a number handed to the driver; the network needs real time,
  // which the sleep provides. 500 rounds of 5 ms give it at least 2.5 seconds, and the loop ends
  // early once the routine has written its text.
  for (int i = 0; i < 500 && seen.empty(); ++i) {
    engine::FrameDriver::RunFrame(0.016f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(seen, "hello/ProtocolError");
  EXPECT_TRUE(callbackOnMain);
  engine::FrameDriver::ResetForTests();
}

TEST(HttpClientDefaultsTest, KeepAliveAndCachingCanBeSwitchedOff) {
  // These defaults are static, so they are reset at both ends to keep other tests from seeing the
  // changes.
  engine::HttpClientDefaults::ResetForTests();
  EXPECT_TRUE(engine::HttpClientDefaults::keepAlive());
  EXPECT_FALSE(engine::HttpClientDefaults::cachingDisabled());
  engine::HttpClientDefaults::SetKeepAlive(false);
  engine::HttpClientDefaults::SetCachingDisabled(true);
  EXPECT_FALSE(engine::HttpClientDefaults::keepAlive());
  EXPECT_TRUE(engine::HttpClientDefaults::cachingDisabled());
  engine::HttpClientDefaults::ResetForTests();
}

}  // namespace
