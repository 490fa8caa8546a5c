#include "engine/fuzz_bodies.h"

#include "engine/io/http.h"
#include "engine/log.h"

#include <cstdlib>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine_test {

namespace {

// A loopback listener for the process; each input is one connection that
// gets the bytes as its whole answer and is closed.
struct Listener {
  int fd = -1;
  int port = 0;
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      std::abort();
    port = ntohs(a.sin_port);
  }
};

// Reads the request up to its blank line, then writes the reply and closes.
struct Answer {
  int fd = -1;
  std::string request;
  bool answered = false;
  void step(const uint8_t* data, size_t size) {
    if (fd < 0 || answered) return;
    char buffer[2048];
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) request.append(buffer, static_cast<size_t>(n));
    if (request.find("\r\n\r\n") == std::string::npos) return;
    size_t sent = 0;
    while (sent < size) {
      const ssize_t w = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
      if (w <= 0) break;
      sent += static_cast<size_t>(w);
    }
    shutdown(fd, SHUT_RDWR);
    answered = true;
  }
  ~Answer() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

void fuzzHttpReply(const uint8_t* data, size_t size) {
  eng::LogCapture quiet;
  // Nothing may leave the machine: no proxy, and a redirect is an error, not a new request.
  static const bool direct = [] {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      unsetenv(name);
    return true;
  }();
  (void)direct;
  static Listener listener;
  static eng::HttpClient client;
  eng::HttpOptions options;
  options.timeoutSeconds = 2;  // an answer that never ends (a chunk size with no chunk)
  options.maxBytes = 4096;     // below the longest input, so the cap is reached too
  options.maxRedirects = 0;
  auto request = client.get("http://127.0.0.1:" + std::to_string(listener.port) + "/fuzz", options);
  Answer answer;
  while (!request->isDone()) {
    client.pollAll(1);
    if (answer.fd < 0) answer.fd = accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
    answer.step(data, size);
  }
  if (request->succeeded() && request->isHttpError()) std::abort();
  if (!request->succeeded() && !request->bytes().empty()) std::abort();  // a failed request has no body
  if (request->bytes().size() > options.maxBytes) std::abort();
  (void)request->text();
  (void)request->image();
}

}  // namespace engine_test
