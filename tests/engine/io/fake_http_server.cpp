/*
 * Serves canned replies over non-blocking sockets from a single thread. The constructor binds the
 * port and starts the thread; each round of its loop accepts connections, reads requests, looks up
 * the route and sends what is due. Tests add routes and read hit counts from their own thread, so
 * a mutex guards both maps. Every connection carries one request at most and is then closed.
 */
#include "engine/io/fake_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// An answer moves from pendingAnswer to out once answerAt has passed, and out shrinks as the
// socket takes bytes. An fd of -1 marks the connection for removal at the end of the round.
struct Connection {
  int fd = -1;
  std::string in{};
  std::string out{};
  bool parsed = false;
  bool closeAfterWrite = false;
  Clock::time_point answerAt{};
  std::string pendingAnswer{};
};

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

FakeHttpServer::FakeHttpServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  // The port in addr is still zero, so the system picks a free one, which getsockname reads back
  // below.
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 16) != 0) {
    // The port stays 0 and no thread starts, which is how running() reports the failure.
    return;
  }
  socklen_t len = sizeof addr;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { serve(); });
}

FakeHttpServer::~FakeHttpServer() {
  stop_ = true;
  // The thread uses the listening socket, so it must have ended before that is closed. The 5 ms
  // poll limit lets it notice the stop flag soon.
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
}

std::string FakeHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void FakeHttpServer::route(const std::string& path, FakeRoute route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

int FakeHttpServer::hits(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

void FakeHttpServer::serve() {
  std::vector<Connection> connections;
  while (!stop_) {
    std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
    for (const auto& c : connections) {
      // POLLOUT is asked for just while bytes wait; an idle socket is nearly always writable and
      // would make poll return at once.
      fds.push_back({c.fd, static_cast<short>(POLLIN | (c.out.empty() ? 0 : POLLOUT)), 0});
    }
    ::poll(fds.data(), fds.size(), 5);

    while (true) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) break;
      connections.push_back(Connection{fd});
    }

    for (auto& c : connections) {
      char buffer[4096];
      bool peerClosed = false;
      while (true) {
        const long n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n == 0) peerClosed = true;
        if (n <= 0) break;
        c.in.append(buffer, static_cast<size_t>(n));
      }
      // The client left before any output was due. This also ends connections that hang or still
      // wait for a delayed answer.
      if (peerClosed && c.out.empty()) {
        ::close(c.fd);
        c.fd = -1;
        continue;
      }
      if (!c.parsed && c.in.find("\r\n\r\n") != std::string::npos) {
        c.parsed = true;
        // For "GET /hop HTTP/1.1" the spaces are at 3 and 8, so the path is the 4 characters from
        // index 4.
        const size_t space = c.in.find(' ');
        const size_t end = c.in.find(' ', space + 1);
        const std::string path = c.in.substr(space + 1, end - space - 1);
        FakeRoute route;
        {
          // The route is copied under the lock, so a test may replace it while this answer is
          // being built.
          std::lock_guard lock(mutex_);
          ++hits_[path];
          auto it = routes_.find(path);
          if (it != routes_.end()) route = it->second;
          else route.status = 404;
        }
        if (route.mode == FakeRoute::Mode::Drop) {
          ::close(c.fd);
          c.fd = -1;
          continue;
        }
        // The request is already marked as parsed, so no later round answers it; the connection
        // stays open until the client closes it or the server stops.
        if (route.mode == FakeRoute::Mode::Hang) continue;
        std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + reason(route.status) + "\r\n";
        // The length is that of the whole body even for Cut, where a body of 10 bytes is announced
        // but 5 are sent.
        head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
        if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
        head += "Connection: close\r\n\r\n";
        c.pendingAnswer = head + (route.mode == FakeRoute::Mode::Cut ? route.body.substr(0, route.body.size() / 2)
                                                                     : route.body);
        c.answerAt = Clock::now() + std::chrono::milliseconds(route.delayMs);
        c.closeAfterWrite = true;
      }
      // Waiting by comparing times rather than sleeping keeps the other connections served during
      // a delay.
      if (!c.pendingAnswer.empty() && Clock::now() >= c.answerAt) {
        c.out = std::move(c.pendingAnswer);
        c.pendingAnswer.clear();
      }
      while (!c.out.empty()) {
        const long n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        // A full socket buffer ends the loop too; the unsent rest stays in out for a later round.
        if (n <= 0) break;
        c.out.erase(0, static_cast<size_t>(n));
      }
      if (c.closeAfterWrite && c.out.empty() && c.pendingAnswer.empty()) {
        ::close(c.fd);
        c.fd = -1;
      }
    }
    // Removal waits until the loop over the connections is done, since erasing inside it would
    // invalidate its iterators.
    std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
  }
  for (auto& c : connections) ::close(c.fd);
}

}  // namespace testing_support
