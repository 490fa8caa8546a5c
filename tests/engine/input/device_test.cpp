// Device facts of a Linux desktop.
#include "engine/files.h"
#include "engine/input/device.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// The id belongs to the data folder, so changing the folder must change the id, and going back
// must bring the first one back.
TEST(DeviceTest, UniqueIdIsMadeOnceAndKeptInTheDataFolder) {
  testing_support::TempDir dir;
  eng::files::setDataFolder(dir.path());
  const std::string id = eng::device::uniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(eng::device::uniqueIdentifier(), id);
  auto stored = eng::files::readText(dir.path() / "device_id");
  ASSERT_TRUE(stored.has_value());
  // Just the first 32 characters are compared, so anything the file holds after the id does not
  // matter.
  EXPECT_EQ(stored->substr(0, 32), id);

  testing_support::TempDir other;
  eng::files::setDataFolder(other.path());
  EXPECT_NE(eng::device::uniqueIdentifier(), id) << "another data folder, another install";
  eng::files::setDataFolder(dir.path());
  EXPECT_EQ(eng::device::uniqueIdentifier(), id) << "read back from the file";
  // The folder setting outlives this test, so it is cleared rather than left pointing at a
  // temporary folder.
  eng::files::setDataFolder({});
}

TEST(DeviceTest, LanguageFromLocale) {
  struct Case {
    const char* locale;
    const char* language;
  } cases[] = {
      {"en_US.UTF-8", "English"}, {"de_DE", "German"},     {"pt_BR.UTF-8", "Portuguese"},
      {"zh_CN.UTF-8", "ChineseSimplified"}, {"zh_TW", "ChineseTraditional"}, {"nb_NO.UTF-8", "Norwegian"},
      {"sr_RS@latin", "SerboCroatian"}, {"xx_YY", "Unknown"},
  };
  // An encoding or modifier after the locale does not hinder the match, the region decides between
  // the two Chinese forms, and an unlisted language gives "Unknown".
  for (const Case& c : cases) EXPECT_EQ(eng::device::languageOfLocale(c.locale), c.language) << c.locale;
}

TEST(DeviceTest, FactsOfThisMachine) {
  EXPECT_TRUE(eng::device::operatingSystem().starts_with("Linux"));
  EXPECT_EQ(eng::device::type(), eng::device::DeviceType::Desktop);
  EXPECT_GT(eng::device::systemMemoryMB(), 0);
  EXPECT_GE(eng::device::processorCount(), 1);
  EXPECT_FALSE(eng::device::name().empty());
  EXPECT_FALSE(eng::device::model().empty());
  const float level = eng::device::batteryLevel();
  // A level of -1 is accepted beside the range 0 to 1.
  EXPECT_TRUE(level == -1 || (level >= 0 && level <= 1));
  EXPECT_EQ(eng::device::graphics().maxTextureSize, 0) << "unknown until a renderer reports it";
}

}  // namespace
