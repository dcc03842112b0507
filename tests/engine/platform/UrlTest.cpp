#include "engine/platform/Url.h"
#include "engine/core/Log.h"
#include "engine/data/StateDump.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace {

class UrlTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("WILDCAT_NO_BROWSER", "1", 1);
    wc::Url::ClearOpened();
  }
  void TearDown() override { wc::Url::ClearOpened(); }
};

TEST_F(UrlTest, AnythingButAWellFormedHttpsAddressIsRejected) {
  const std::string cases[] = {
      "http://example.com/privacy",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "JavaScript://example.com/%0aalert(1)",
      "",
      "https://example.com/privacy policy",
      "https://example.com/\tprivacy",
      std::string("https://example.com/\0x", 22),
      "https://",
      "https:///path",
      "https:example.com",
      "https://:443/",
      "example.com",
      "//example.com",
      "https://user:pass@example.com/",
      "https://good.example@evil.example/",
      "https://exa_mple.com/",
      "https://-example.com/",
      "https://example..com/",
      "https://example.com:0/",
      "https://example.com:99999/",
      "https://example.com:/",
      "https://example.com\\@evil.example/",
      "https://example.com/<script>",
      "https://example.com/%zz",
      "https://999.1.1.1/",
      "https://[::1/",
      "https://exämple.com/",
      "wildcat://open",
      "https://example.com/" + std::string(3000, 'a'),
  };
  for (const auto& url : cases) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(wc::Url::Check(url).empty());
    wc::ScopedReportCapture cap;
    EXPECT_FALSE(wc::Url::Open(url));
    EXPECT_TRUE(cap.Has("url.rejected"));
  }
  EXPECT_TRUE(wc::Url::Opened().empty());
}

TEST_F(UrlTest, AWellFormedHttpsAddressIsAcceptedAndRecordedWithoutABrowser) {
  const char* cases[] = {
      "https://example.com",
      "https://example.com/privacy",
      "HTTPS://Example.COM/a/b?x=1&y=%20z#top",
      "https://play.example.com:8443/store/apps/details?id=com.example.game",
      "https://192.168.0.1/",
      "https://[2001:db8::1]:443/",
      "https://localhost/",
  };
  for (const char* url : cases) {
    SCOPED_TRACE(url);
    EXPECT_EQ(wc::Url::Check(url), "");
    wc::ScopedReportCapture cap;
    EXPECT_TRUE(wc::Url::Open(url));
    EXPECT_TRUE(cap.Reports().empty());
  }
  ASSERT_EQ(wc::Url::Opened().size(), std::size(cases));
  EXPECT_EQ(wc::Url::Opened()[1], "https://example.com/privacy");

  for (auto& [key, value] : wc::StateDump::Collect()) {
    if (key != "urls") continue;
    auto j = nlohmann::json::parse(value);
    ASSERT_EQ(j.size(), std::size(cases));
    EXPECT_EQ(j[0], "https://example.com");
    return;
  }
  ADD_FAILURE() << "no \"urls\" in the state dump";
}

}  // namespace
