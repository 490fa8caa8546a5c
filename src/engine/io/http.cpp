/*
 * Fetches http and https URLs with GET through libcurl, either many at once or one at a time while
 * the caller waits. HttpClient::get hands a transfer to a multi handle, and nothing moves until
 * pollAll is called, which drives the transfers and finishes those that ended. httpGetBlocking
 * runs the same setup and the same completion on its own handle. In both cases libcurl writes
 * through callbacks straight into the HttpRequest, so the request must stay alive and in place as
 * long as its easy handle exists.
 */
#include "engine/io/http.h"

#include "engine/io/url.h"
#include "engine/log.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace eng {
namespace {

// Both entry points call this, so libcurl is set up once whichever is used first; call_once makes
// threads that arrive together wait for the setup.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

constexpr double kDefaultBlockingLimitSeconds = 30.0;

// Checked before a handle is made. Redirect targets do not pass through here; the protocol options
// in makeEasy restrict those.
bool allowedScheme(const std::string& url) {
  const std::string scheme = urlScheme(url);
  return (scheme == "http" || scheme == "https") && isAbsoluteUrl(url);
}

}  // namespace

// Callbacks from libcurl into one request.
struct HttpTransfer {
  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<HttpRequest*>(user);
    const size_t n = size * count;
    // Counts the bytes that really arrive, which covers replies that announce no length. The flag
    // is needed because libcurl reports the stop as a plain write error, and complete uses it to
    // name the real cause.
    if (r->body_.size() + n > r->options_.maxBytes) {
      r->overCap_ = true;
      return 0;  // stops the transfer
    }
    r->body_.insert(r->body_.end(), data, data + n);
    return n;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<HttpRequest*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    // libcurl passes one header line per call, without a terminating zero. A redirect chain brings
    // a status line for each response, so the last one kept belongs to the final response.
    if (line.rfind("HTTP/", 0) == 0) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      r->statusLine_ = line;
      r->body_.clear();  // a body of a redirect before this response is dropped
    }
    return n;
  }

  static int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* r = static_cast<HttpRequest*>(user);
    // The total is 0 while the size is unknown, so progress then stays 0 instead of dividing by
    // zero. With 50 of 200 bytes it is 0.25.
    r->progress_ = total > 0 ? std::clamp(static_cast<float>(now) / static_cast<float>(total), 0.0f, 1.0f) : 0.0f;
    return 0;
  }

  static CURL* makeEasy(HttpRequest& r) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(r.options_.maxRedirects));
    // Keeps libcurl from using signals for timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Rejects a reply early when its announced length is already over the limit.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.options_.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &r);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &r);
    // Progress callbacks are off by default; without this onProgress would not be called.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (r.options_.timeoutSeconds > 0) {
      // libcurl reads a total timeout of 0 as no limit, so a tiny positive value must not round
      // down to it: 0.0004 seconds gives 0 and is raised to 1 ms.
      const long ms = std::max(1L, static_cast<long>(r.options_.timeoutSeconds * 1000.0));
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms);
    }
    return easy;
  }

  // Must run before the easy handle is cleaned up, because the response code is read from it. A
  // transfer that libcurl ended well can still fail here: a 404 sets httpError_, takes the status
  // line as its error and drops the body, while networkError_ is left for transfers that broke.
  static void complete(HttpRequest& r, CURL* easy, CURLcode code) {
    r.done_ = true;
    if (code != CURLE_OK) {
      r.networkError_ = true;
      if (r.overCap_ || code == CURLE_FILESIZE_EXCEEDED) {
        r.overCap_ = true;
        r.error_ = "response larger than " + std::to_string(r.options_.maxBytes) + " bytes";
      } else {
        r.error_ = curl_easy_strerror(code);
      }
      r.body_.clear();
      logWarning("HTTP GET {} failed: {}", r.url_, r.error_);
      return;
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status_);
    if (r.status_ >= 400) {
      r.httpError_ = true;
      r.error_ = r.statusLine_.empty() ? "HTTP error " + std::to_string(r.status_) : r.statusLine_;
      r.body_.clear();
      logWarning("HTTP GET {} failed: {}", r.url_, r.error_);
    }
  }

  static std::shared_ptr<HttpRequest> make(const std::string& url, const HttpOptions& options) {
    auto r = std::make_shared<HttpRequest>();
    r->url_ = url;
    r->options_ = options;
    return r;
  }

  static void setEasy(HttpRequest& r, void* easy) { r.easy_ = easy; }
  static void* easyOf(const HttpRequest& r) { return r.easy_; }

  static void abort(HttpRequest& r) {
    r.easy_ = nullptr;
    if (!r.done_) {
      r.done_ = true;
      r.networkError_ = true;
      r.error_ = "aborted";
      r.body_.clear();
    }
  }

  static void refuse(HttpRequest& r, const std::string& why) {
    r.done_ = true;
    r.networkError_ = true;
    r.error_ = why;
    logWarning("HTTP GET {} refused: {}", r.url_, why);
  }
};

std::optional<Image> HttpRequest::image() const {
  if (!succeeded()) return std::nullopt;
  return decodeImage(body_.data(), body_.size(), 4);
}

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  std::map<CURL*, std::shared_ptr<HttpRequest>> running;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  initCurlOnce();
  impl_->multi = curl_multi_init();
}

// Handles leave the multi handle before either is freed, and the map is cleared last so that the
// requests outlive the handles pointing at them.
HttpClient::~HttpClient() {
  for (auto& [easy, request] : impl_->running) {
    curl_multi_remove_handle(impl_->multi, easy);
    curl_easy_cleanup(easy);
    HttpTransfer::setEasy(*request, nullptr);
  }
  impl_->running.clear();
  if (impl_->multi != nullptr) curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, const HttpOptions& options) {
  auto request = HttpTransfer::make(url, options);
  if (!allowedScheme(url)) {
    HttpTransfer::refuse(*request, "only http and https URLs are fetched");
    return request;
  }
  CURL* easy = HttpTransfer::makeEasy(*request);
  // A failed curl_multi_init in the constructor shows up here as a refused request. Until the add
  // succeeds the easy handle belongs to this function, which has to free it.
  if (easy == nullptr || impl_->multi == nullptr ||
      curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
    if (easy != nullptr) curl_easy_cleanup(easy);
    HttpTransfer::refuse(*request, "could not start the transfer");
    return request;
  }
  HttpTransfer::setEasy(*request, easy);
  // This reference keeps the request alive for the callbacks even if the caller drops its own.
  impl_->running.emplace(easy, request);
  return request;
}

void HttpClient::pollAll(int waitMs) {
  if (impl_->multi == nullptr || impl_->running.empty()) return;
  int active = 0;
  curl_multi_perform(impl_->multi, &active);
  // Waits only if something is still running after the first pass, and wakes early on network
  // activity; the second pass handles what arrived. With waitMs 0 the wait is skipped.
  if (waitMs > 0 && active > 0) {
    curl_multi_poll(impl_->multi, nullptr, 0, waitMs, nullptr);
    curl_multi_perform(impl_->multi, &active);
  }
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    // Handle and result are copied out because the message is no longer valid once the handle is
    // removed.
    const CURLcode code = msg->data.result;
    auto found = impl_->running.find(easy);
    if (found == impl_->running.end()) continue;
    // Holds the request through completion, as erasing the map entry may drop the last other
    // reference.
    std::shared_ptr<HttpRequest> request = found->second;
    impl_->running.erase(found);
    HttpTransfer::complete(*request, easy, code);
    curl_multi_remove_handle(impl_->multi, easy);
    curl_easy_cleanup(easy);
    HttpTransfer::setEasy(*request, nullptr);
  }
}

// Cancels a running transfer and marks it "aborted". A finished or refused request has no easy
// handle, so it returns at once and keeps its result.
void HttpClient::release(const std::shared_ptr<HttpRequest>& request) {
  if (!request || HttpTransfer::easyOf(*request) == nullptr) return;
  CURL* easy = static_cast<CURL*>(HttpTransfer::easyOf(*request));
  curl_multi_remove_handle(impl_->multi, easy);
  curl_easy_cleanup(easy);
  impl_->running.erase(easy);
  HttpTransfer::abort(*request);
}

size_t HttpClient::runningCount() const { return impl_->running.size(); }

std::shared_ptr<HttpRequest> httpGetBlocking(const std::string& url, double timeLimitSeconds,
                                             HttpOptions options) {
  initCurlOnce();
  // There is always a limit: a blocking call must never hang the game.
  const double limit = timeLimitSeconds > 0 ? timeLimitSeconds : kDefaultBlockingLimitSeconds;
  // The shorter limit wins: with a limit of 5 seconds, an option of 60 becomes 5 and an option of
  // 2 stays 2. An unset option takes the limit.
  if (options.timeoutSeconds <= 0 || options.timeoutSeconds > limit) options.timeoutSeconds = limit;
  auto request = HttpTransfer::make(url, options);
  if (!allowedScheme(url)) {
    HttpTransfer::refuse(*request, "only http and https URLs are fetched");
    return request;
  }
  CURL* easy = HttpTransfer::makeEasy(*request);
  if (easy == nullptr) {
    HttpTransfer::refuse(*request, "could not start the transfer");
    return request;
  }
  // Blocks the calling thread until the transfer ends or times out. The local shared pointer keeps
  // the request alive meanwhile.
  const CURLcode code = curl_easy_perform(easy);
  HttpTransfer::complete(*request, easy, code);
  curl_easy_cleanup(easy);
  return request;
}

}  // namespace eng
