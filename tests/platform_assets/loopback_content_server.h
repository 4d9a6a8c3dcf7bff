// A content server for tests: cpp-httplib on 127.0.0.1 (a free port) serving the files of one
// folder, with a script of failures per file name: each request for the name takes the next
// scripted fault (503, a cut connection, bytes that fail the hash, a missing file, more bytes
// than the file has), then the file
// is served as it is. Counts the requests per name. Runs in its own thread until destroyed.
#pragma once

#include <httplib.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace test_support {

enum class Fault { Status503, CutConnection, WrongBytes, Missing, ExtraBytes };

class LoopbackContentServer {
 public:
  explicit LoopbackContentServer(std::filesystem::path folder) : folder_(std::move(folder)) {
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    // One request a connection, so stopping never waits for an idle keep-alive connection.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackContentServer() {
    server_.stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string url(const std::string& path = "") const {
    return "http://127.0.0.1:" + std::to_string(port_) + (path.empty() || path[0] == '/' ? "" : "/") + path;
  }
  // Faults for a request path below the folder, taken one a request.
  void Script(const std::string& path, std::deque<Fault> faults) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_[path] = std::move(faults);
  }
  // Every request of that path fails this way.
  void Always(const std::string& path, Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    always_[path] = fault;
  }
  void Heal() {
    std::lock_guard<std::mutex> lock(mutex_);
    script_.clear();
    always_.clear();
  }
  int Requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_[path];
  }
  // The query of the last request of that path ("t=..." for version requests).
  std::string LastQuery(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return query_[path];
  }

 private:
  void Serve(const httplib::Request& req, httplib::Response& res) {
    std::string path = req.matches[1];
    bool haveFault = false;
    Fault fault = Fault::Missing;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++count_[path];
      std::string q;
      for (const auto& [k, v] : req.params) q += (q.empty() ? "" : "&") + k + "=" + v;
      query_[path] = q;
      if (auto a = always_.find(path); a != always_.end()) {
        haveFault = true;
        fault = a->second;
      } else if (auto s = script_.find(path); s != script_.end() && !s->second.empty()) {
        haveFault = true;
        fault = s->second.front();
        s->second.pop_front();
      }
    }
    std::filesystem::path file = folder_ / path;
    std::ifstream in(file, std::ios::binary);
    if (path.find("..") != std::string::npos || !in || (haveFault && fault == Fault::Missing)) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string body = ss.str();
    if (haveFault && fault == Fault::Status503) {
      res.status = 503;
      res.set_content("busy", "text/plain");
      return;
    }
    if (haveFault && fault == Fault::WrongBytes) {
      if (!body.empty()) body[body.size() / 2] = static_cast<char>(body[body.size() / 2] ^ 0x01);
    }
    if (haveFault && fault == Fault::ExtraBytes) body += std::string(4096, 'z');
    if (haveFault && fault == Fault::CutConnection) {
      // Announces the whole length, sends half and closes.
      auto shared = std::make_shared<std::string>(body);
      res.set_content_provider(shared->size(), "application/octet-stream",
                               [shared](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset == 0 && shared->size() > 1)
                                   sink.write(shared->data(), shared->size() / 2);
                                 return false;
                               });
      return;
    }
    res.set_content(body, "application/octet-stream");
  }

  std::filesystem::path folder_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, std::deque<Fault>> script_;
  std::map<std::string, Fault> always_;
  std::map<std::string, int> count_;
  std::map<std::string, std::string> query_;
};

}  // namespace test_support
