#include "engine/io/dns.h"

#include "engine/log.h"

#include <netdb.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace eng {

// The resolver runs on a short-lived worker that only fills this block; the
// game reads it from the main thread in poll(). A lookup dropped early just
// lets its worker finish into a block nobody reads.
struct DnsLookup::State {
  std::mutex mutex;
  std::atomic<bool> finished{false};
  std::string error;
  std::vector<Endpoint> addresses;
};

namespace {

void resolve(const std::shared_ptr<DnsLookup::State>& state, const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int rc = host.empty() ? EAI_NONAME : getaddrinfo(host.c_str(), nullptr, &hints, &list);
  std::lock_guard lock(state->mutex);
  if (rc != 0) {
    state->error = gai_strerror(rc);
  } else {
    for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
      auto e = Endpoint::fromSockaddr(a->ai_addr, a->ai_addrlen);
      if (!e) continue;
      bool seen = false;
      for (const auto& known : state->addresses) seen = seen || known.address() == e->address();
      if (!seen) state->addresses.push_back(*e);
    }
    if (state->addresses.empty()) state->error = "no address";
  }
  if (list != nullptr) freeaddrinfo(list);
  state->finished = true;
}

}  // namespace

DnsLookup::~DnsLookup() = default;

void DnsLookup::start(const std::string& host) {
  host_ = host;
  done_ = false;
  error_.clear();
  addresses_.clear();
  state_ = std::make_shared<State>();
  try {
    std::thread([state = state_, host] { resolve(state, host); }).detach();
  } catch (const std::system_error& e) {
    logError("DNS lookup of {} could not start: {}", host, e.what());
    done_ = true;
    error_ = e.what();
  }
}

void DnsLookup::poll() {
  if (done_ || !state_ || !state_->finished) return;
  std::lock_guard lock(state_->mutex);
  error_ = state_->error;
  addresses_ = state_->addresses;
  done_ = true;
  if (!error_.empty()) logWarning("DNS lookup of {} failed: {}", host_, error_);
}

}  // namespace eng
