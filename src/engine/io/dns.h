#pragma once
// Asynchronous host-name lookup. start() returns at once; poll() once per
// frame until isDone(). The answer lists every IPv4 and IPv6 address.

#include "engine/io/endpoint.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class DnsLookup {
 public:
  DnsLookup() = default;
  ~DnsLookup();
  DnsLookup(const DnsLookup&) = delete;
  DnsLookup& operator=(const DnsLookup&) = delete;

  // Starts a lookup, dropping any earlier one of this object.
  void start(const std::string& host);
  // Collects a finished answer; cheap, never blocks.
  void poll();
  bool isStarted() const { return state_ != nullptr; }
  bool isDone() const { return done_; }
  bool failed() const { return done_ && !error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& host() const { return host_; }
  // Addresses in the resolver's order, without duplicates; ports are 0.
  const std::vector<Endpoint>& addresses() const { return addresses_; }

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::string host_;
  bool done_ = false;
  std::string error_;
  std::vector<Endpoint> addresses_;
};

}  // namespace eng
