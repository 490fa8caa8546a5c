#pragma once
// A tiny HTTP/1.1 server for tests on 127.0.0.1 and an ephemeral port. It
// runs on its own thread so that blocking and polled clients both work. Each
// path can answer normally, answer late, answer with an error status,
// redirect, drop the connection, hold it open without answering, or die in
// the middle of its body.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

struct FakeRoute {
  // Cut: the headers promise the whole body, half of it is sent, then the connection closes.
  enum class Mode { Answer, Drop, Hang, Cut };
  Mode mode = Mode::Answer;
  int status = 200;
  std::string body{};
  std::string location{};  // sent as Location (for redirects)
  int delayMs = 0;       // the server waits this long before answering
};

class FakeHttpServer {
 public:
  FakeHttpServer();
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  bool running() const { return port_ != 0; }
  uint16_t port() const { return port_; }
  std::string url(const std::string& path) const;
  void route(const std::string& path, FakeRoute route);
  int hits(const std::string& path) const;

 private:
  void serve();
  std::atomic<bool> stop_{false};
  std::thread thread_;
  uint16_t port_ = 0;
  int listenFd_ = -1;
  mutable std::mutex mutex_;
  std::map<std::string, FakeRoute> routes_;
  std::map<std::string, int> hits_;
};

}  // namespace testing_support
