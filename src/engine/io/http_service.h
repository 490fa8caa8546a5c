#pragma once
// The engine's HTTP client: one per engine, polled once per frame at the
// start of the frame so requests advance without anyone blocking.

#include "engine/io/http.h"

namespace eng {

class Engine;

class HttpService {
 public:
  explicit HttpService(Engine& engine);
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;
  HttpClient& client() { return client_; }

 private:
  Engine& engine_;
  HttpClient client_;
  int hookId_ = 0;
};

// The current engine's client.
HttpClient& http();

}  // namespace eng
