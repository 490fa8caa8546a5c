/*
 * Checks the device block a client sends: its byte layout, the values read from the local machine,
 * and the mapping from locale names to language codes. The layout test writes known values and
 * reads them back in order, and the local test relies on that same order to find the gold field.
 */
#include "net/device_info.h"

#include "net/binary_utils.h"
#include "net/net_game.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Four empty texts take one terminator each, then come 2 single bytes and 7 four-byte values: 4 +
// 2 + 28 = 34. The numbers all differ, so two swapped fields would show.
TEST(DeviceInfo, BlockWithEmptyTextsIsThirtyFourBytesInFieldOrder) {
  net::DeviceInfo info;
  info.deviceType = 3;
  info.batteryStatus = 4;
  info.systemMemoryMb = 2048;
  info.processorMhz = 1800;
  info.batteryLevel = 0.5f;
  info.maxTextureSize = 8192;
  info.maxCubemapSize = 4096;
  info.gold = 77;
  info.graphicsMemoryMb = 512;
  net::ByteWriter w;
  net::writeDeviceInfo(w, info);
  ASSERT_EQ(w.size(), 34u);

  net::ByteReader r(w.buffer());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(net::BinaryUtils::readStr(r), "");
  EXPECT_EQ(r.readU8(), 3);
  EXPECT_EQ(r.readU8(), 4);
  EXPECT_EQ(r.readI32(), 2048);
  EXPECT_EQ(r.readI32(), 1800);
  EXPECT_FLOAT_EQ(r.readF32(), 0.5f);
  EXPECT_EQ(r.readI32(), 8192);
  EXPECT_EQ(r.readI32(), 4096);
  EXPECT_EQ(r.readI32(), 77);
  EXPECT_EQ(r.readI32(), 512);
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_FALSE(r.failed());
}

TEST(DeviceInfo, LocalBlockCarriesGoldAndNoRawMachineId) {
  const net::DeviceInfo local = net::readLocalDeviceInfo();
  EXPECT_EQ(local.deviceType, 3);
  EXPECT_FALSE(local.operatingSystem.empty());
  std::ifstream id("/etc/machine-id");
  std::string machineId;
  std::getline(id, machineId);
  // Without a readable machine id the string stays empty and there is nothing to compare.
  if (!machineId.empty()) {
    EXPECT_EQ(local.uniqueId.size(), 32u);
    EXPECT_EQ(local.uniqueId.find(machineId), std::string::npos);
  }

  net::NetGame::goldSource = [] { return 1234; };
  net::ByteWriter w;
  net::NetGame::writeLocalUserInfo(w);
  // The source is static, so it is cleared to keep 1234 out of other tests.
  net::NetGame::goldSource = nullptr;
  net::ByteReader r(w.buffer());
  // The texts differ in length between machines, so they are read, not skipped by a fixed offset.
  // The 22 bytes after them are 2 single bytes and 5 four-byte values.
  for (int i = 0; i < 4; ++i) net::BinaryUtils::readStr(r);
  r.seek(r.position() + 22);
  EXPECT_EQ(r.readI32(), 1234);
}

// The part after the dot or the @ does not matter, but the region can: "zh_CN", "zh_TW" and a bare
// "zh" get three codes. Since "af_ZA" maps to 0, that value is a real code and cannot stand for
// "unknown".
TEST(DeviceInfo, LanguageCodes) {
  struct Case {
    const char* locale;
    uint8_t code;
  };
  const Case cases[] = {
      {"en_US.UTF-8", 10}, {"pl_PL.UTF-8", 27}, {"de", 15},       {"zh_CN.UTF-8", 40},
      {"zh_TW", 41},       {"zh", 6},           {"pt_BR", 28},    {"nb_NO.UTF-8", 26},
      {"sr_RS@latin", 31}, {"hi_IN", 42},       {"C", 43},        {"", 43},
      {"C.UTF-8", 43},     {"uk_UA", 38},       {"af_ZA", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(net::languageCodeForLocale(c.locale), c.code) << c.locale;
  EXPECT_EQ(net::kPlatformCodeLinuxPlayer, 13);
}

}  // namespace
