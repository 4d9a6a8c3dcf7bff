// A cpp-httplib server on 127.0.0.1 at a free port, run on its own thread for the length of a test,
// so a handler can script what the network does: error statuses, cut connections, slow bodies.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace web_test {

class LoopbackServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  LoopbackServer();
  ~LoopbackServer();
  // Register before Start.
  void Get(const std::string& pattern, Handler handler);
  void Start();
  void Stop();
  int port() const { return port_; }
  std::string Url(const std::string& path) const;
  httplib::Server& server() { return *server_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  struct Runner;
  std::unique_ptr<Runner> runner_;
  int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
int ClosedPort();

}  // namespace web_test
