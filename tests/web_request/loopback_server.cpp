/*
 * Binds a free loopback port on the calling thread, then runs the accept loop on a second one, so
 * the port is known as soon as Start returns. Handlers go in first; Url reads the port that Start
 * stores, so an address built earlier would carry port 0. Stop ends the loop and joins the thread,
 * and the destructor calls it too.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace web_test {

struct LoopbackServer::Runner {
  std::thread thread;
};

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()), runner_(new Runner) {}

LoopbackServer::~LoopbackServer() {
  Stop();
}

void LoopbackServer::Get(const std::string& pattern, Handler handler) {
  server_->Get(pattern, std::move(handler));
}

void LoopbackServer::Start() {
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("loopback server: no port");
  // One response per connection, so stopping never waits for an idle kept-alive connection.
  server_->set_keep_alive_max_count(1);
  runner_->thread = std::thread([this] { server_->listen_after_bind(); });
  // stop() only ends a server that is already running: wait for the accept loop.
  for (int i = 0; i < 2000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LoopbackServer::Stop() {
  // Not joinable before Start or after an earlier Stop, so calling this again does nothing.
  if (runner_->thread.joinable()) {
    server_->stop();
    runner_->thread.join();
  }
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  // Stays 0 when bind or getsockname fails.
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

}  // namespace web_test
