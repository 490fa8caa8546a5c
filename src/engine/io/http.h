#pragma once
// HTTP GET on libcurl's multi interface. Requests run side by side and move
// forward only when the frame loop calls HttpClient::pollAll(); a routine
// waits on HttpRequest::isDone(). Only http and https are fetched, responses
// have a size cap and redirects are limited. A network failure (refused,
// unreachable, time-out, over the size cap, refused scheme) is kept apart
// from an HTTP error status; a failed request has an empty body.

#include "engine/io/image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct HttpOptions {
  double timeoutSeconds = 0;  // whole request; 0 means none of its own
  size_t maxBytes = 64u * 1024u * 1024u;
  int maxRedirects = 5;
};

class HttpRequest {
 public:
  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // 0..1 while running (0 when the size is not known yet); 1 once done.
  float progress() const { return done_ ? 1.0f : progress_; }
  bool isNetworkError() const { return networkError_; }
  bool isHttpError() const { return httpError_; }
  bool succeeded() const { return done_ && !networkError_ && !httpError_; }
  // The network error was a response over the size cap.
  bool exceededSizeCap() const { return overCap_; }
  long statusCode() const { return status_; }
  const std::string& error() const { return error_; }
  const std::vector<uint8_t>& bytes() const { return body_; }
  // The body as UTF-8 text, unchanged (a byte-order mark is kept).
  std::string text() const { return std::string(body_.begin(), body_.end()); }
  // The body decoded as PNG or JPEG into RGBA.
  std::optional<Image> image() const;

 private:
  friend class HttpClient;
  friend struct HttpTransfer;
  std::string url_;
  HttpOptions options_;
  bool done_ = false;
  float progress_ = 0;
  bool networkError_ = false;
  bool httpError_ = false;
  long status_ = 0;
  std::string error_;
  std::string statusLine_;
  std::vector<uint8_t> body_;
  bool overCap_ = false;
  void* easy_ = nullptr;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a GET. A URL with another scheme than http or https is refused at
  // once: the request comes back done with a network error.
  std::shared_ptr<HttpRequest> get(const std::string& url, const HttpOptions& options = {});
  // Moves every running request forward. The frame loop calls it once per
  // frame with no wait; tests may let it wait up to waitMs for activity.
  void pollAll(int waitMs = 0);
  // Stops a running request (it reads as done with a network error "aborted")
  // and frees its transfer.
  void release(const std::shared_ptr<HttpRequest>& request);
  size_t runningCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The one blocking GET: returns when done or after timeLimitSeconds (then a
// network error; a limit of 0 or less means 30 s). For the few callers that
// cannot wait a frame.
std::shared_ptr<HttpRequest> httpGetBlocking(const std::string& url, double timeLimitSeconds,
                                             HttpOptions options = {});

}  // namespace eng
