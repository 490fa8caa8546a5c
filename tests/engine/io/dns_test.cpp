/*
 * Checks name lookups that are started once and then polled until done, using just numeric
 * addresses, localhost and an empty name, so no outside name server has to answer.
 */
#include "engine/io/dns.h"

#include "engine/log.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>

namespace {

bool pollUntilDone(eng::DnsLookup& lookup) {
  for (int i = 0; i < 2000 && !lookup.isDone(); ++i) {
    lookup.poll();
    // With no descriptors this is a plain 1 ms sleep, so 2000 rounds give a lookup about two
    // seconds.
    if (!lookup.isDone()) ::poll(nullptr, 0, 1);
  }
  return lookup.isDone();
}

TEST(DnsLookup, NumericAddressesResolveWithoutTheNetwork) {
  for (const char* host : {"127.0.0.1", "::1"}) {
    eng::DnsLookup lookup;
    lookup.start(host);
    ASSERT_TRUE(pollUntilDone(lookup)) << host;
    EXPECT_FALSE(lookup.failed()) << lookup.error();
    ASSERT_EQ(lookup.addresses().size(), 1u);
    EXPECT_EQ(lookup.addresses()[0].address(), host);
  }
}

TEST(DnsLookup, LocalhostGivesTheLoopbackAddresses) {
  eng::DnsLookup lookup;
  lookup.start("localhost");
  ASSERT_TRUE(pollUntilDone(lookup));
  ASSERT_FALSE(lookup.failed()) << lookup.error();
  const auto& list = lookup.addresses();
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const auto& e) { return e.address() == "127.0.0.1"; }));
  for (const auto& e : list) EXPECT_TRUE(e.address() == "127.0.0.1" || e.address() == "::1") << e.address();
}

TEST(DnsLookup, EmptyNameFailsAndAnUnfinishedLookupCanBeDropped) {
  eng::LogCapture log;
  eng::DnsLookup lookup;
  EXPECT_FALSE(lookup.isStarted());
  lookup.start("");
  ASSERT_TRUE(pollUntilDone(lookup));
  EXPECT_TRUE(lookup.failed());
  EXPECT_TRUE(lookup.addresses().empty());
  // The two spaces are where the empty name stands in the message.
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "DNS lookup of  failed"));

  auto dropped = std::make_unique<eng::DnsLookup>();
  dropped->start("127.0.0.1");
  // Destroyed without a single poll, so the destructor has to cope with a result nobody collected.
  dropped.reset();
}

}  // namespace
