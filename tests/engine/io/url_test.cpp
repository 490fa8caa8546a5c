/*
 * Splits URLs into scheme, path and last segment, and checks which links are handed to the system.
 * Four functions run over one table of URLs, so each row fixes how their answers agree. The
 * opening test swaps in a process starter that records the argument lists, so no program is
 * launched.
 */
#include "engine/io/url.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Url, PartsOfAUrl) {
  struct Case {
    std::string url;
    std::string scheme;
    bool absolute;
    std::string path;
    std::string last;
  };
  const Case cases[] = {
      {"http://host:8001/dir/mesq4_maps.xml", "http", true, "/dir/mesq4_maps.xml", "mesq4_maps.xml"},
      {"HTTPS://host/a%20b.zip?x=1#frag", "https", true, "/a b.zip", "a b.zip"},
      {"http://host", "http", true, "/", ""},
      {"http://host/dir/", "http", true, "/dir/", ""},
      {"file:///data/Bundles/x.class", "file", true, "/data/Bundles/x.class", "x.class"},
      {"market://details?id=com.game", "market", true, "/", ""},
      {"http://host/%2e%2e/x%zz", "http", true, "/../x%zz", "x%zz"},
      {"Bundles/x.zip", "", false, "Bundles/x.zip", "x.zip"},
      {"http:/no-authority", "http", false, "/no-authority", "no-authority"},
      {"http://", "http", false, "/", ""},
      {"http://ho st/", "http", false, "/", ""},
      {"", "", false, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eng::urlScheme(c.url), c.scheme) << c.url;
    EXPECT_EQ(eng::isAbsoluteUrl(c.url), c.absolute) << c.url;
    EXPECT_EQ(eng::urlLocalPath(c.url), c.path) << c.url;
    EXPECT_EQ(eng::urlLastSegment(c.url), c.last) << c.url;
  }
}

TEST(Url, OpensOnlyWebAndStoreLinksWithoutAShell) {
  eng::LogCapture log;
  std::vector<std::vector<std::string>> started;
  eng::setProcessStarterForUrls([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  EXPECT_TRUE(eng::openUrlInSystem("https://example.invalid/page?a=1;b=$(id)"));
  EXPECT_TRUE(eng::openUrlInSystem("market://details?id=com.game"));
  EXPECT_FALSE(eng::openUrlInSystem("file:///etc/passwd"));
  EXPECT_FALSE(eng::openUrlInSystem("javascript:alert(1)"));
  EXPECT_FALSE(eng::openUrlInSystem("-x http://a"));
  EXPECT_FALSE(eng::openUrlInSystem(""));
  // The starter holds a reference to the local vector, so it is removed before that vector goes
  // out of scope.
  eng::setProcessStarterForUrls(nullptr);

  ASSERT_EQ(started.size(), 2u);
  // The whole URL is one argument, so ";" and "$(id)" reach the program as plain text with no
  // shell to interpret them.
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "https://example.invalid/page?a=1;b=$(id)"}));
  EXPECT_EQ(started[1][1], "market://details?id=com.game");
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Opening URL https://example.invalid/page"));
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 4);
}

}  // namespace
