// Package content: a real bundle packed from a folder, with one good vehicle
// and three bad names (absent, not an object, no slot); the good one binds
// at its forced slot and spawns, each bad one is logged and skipped.
#include "vehicle_fixture.h"

#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/bundle_packer.h"

#include <fstream>

namespace {

using vehicle_test::VehicleTest;

// Writes a small content folder to disk, packs it and loads it back from memory, so that
// registration runs on a real bundle and not on templates made in code.
class VehicleBundleTest : public VehicleTest {
 protected:
  void write(const std::filesystem::path& p, const std::string& text) {
    // An output stream creates the file but not its folders.
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the packer reads it.
    std::ofstream(p) << text;
  }
  // Gives the three kinds of names the test needs: Buggy has a slot and one door, Bare lacks the
  // slot, and Notes is text. Returns null if packing fails, which the caller asserts on.
  std::shared_ptr<eng::AssetBundle> packed() {
    const auto root = folder.path() / "pack";
    write(root / "templates/cars.xml", R"(<assets>
  <template name="Buggy">
    <Handling handlingName="Buggy" mass="900"/>
    <ForceNetworkingIndex indexToForce="3"/>
    <object name="door_lf_ok"/>
  </template>
  <template name="Bare">
    <Handling handlingName="Bare"/>
  </template>
</assets>)");
    write(root / "text/Notes.txt", "not a vehicle");
    auto bytes = eng::bundle::packFolder(root);
    EXPECT_TRUE(bytes);
    return bytes ? eng::AssetBundle::loadFromMemory(engine, std::move(*bytes), "vehpack") : nullptr;
  }
  testing_support::TempDir folder;
};

// Registration happens while VehicleManager is being added, with no frame in between. Both hooks
// therefore have to be set before that line, and the log can be read right after it.
TEST_F(VehicleBundleTest, GoodNamesBindAtTheirSlotAndBadOnesAreLoggedAndSkipped) {
  auto bundle = packed();
  ASSERT_TRUE(bundle);
  VehicleContentHooks::requiredPackages = [] {
    RequiredPackageInfo none;  // no package set: skipped before its bundle is asked for
    none.nameOrAlias = "Scripts only";
    RequiredPackageInfo cars;
    cars.nameOrAlias = "Cars";
    cars.hasPackageSet = true;
    cars.package = "vehpack";
    // The good name comes last, so it binds only if each of the three failures before it lets the
    // loop go on.
    cars.registerVehicle = {"Missing", "Notes", "Bare", "Buggy"};
    // Buggy is a valid object but has neither a weapon nor a pickup component, so both lists reach
    // their own error.
    cars.registerWeapon = {"Buggy"};
    cars.registerPickup = {"Buggy"};
    RequiredPackageInfo gone = cars;  // its bundle is not there
    gone.nameOrAlias = "Gone";
    gone.package = "gone";
    return std::vector<RequiredPackageInfo>{none, cars, gone};
  };
  std::vector<std::string> asked;
  VehicleContentHooks::registerBundle = [&](const std::string& name) -> RegisteredBundle {
    asked.push_back(name);
    // An empty result stands for a bundle that can't be found; the pack is then passed over
    // without an error line.
    if (name != "vehpack") return {};
    return {bundle, "vehpack"};
  };
  eng::Object* o = engine.createObject("PackageManager");
  auto* packages = o->addComponent<VehicleManager>();
  // The pack without a package set never gets this far, while the absent one is asked for like the
  // good one. The positions in the log count from 0, which makes Cars number 1 of 3.
  EXPECT_EQ(asked, (std::vector<std::string>{"vehpack", "gone"}));

  for (const char* line : {"[RequiredPackages] addVehiclesFromBundles - there are 3 needed packs.",
                           "[RequiredPackages] Preprocessing 1 of 3, which is Cars",
                           "[RequiredPackages][registerVehicle] Trying to load Buggy from vehpack"})
    EXPECT_TRUE(log.contains(eng::LogLevel::Info, line)) << line;
  for (const char* line : {"[RequiredPackages][registerVehicle][ERROR] Failed load Missing from vehpack",
                           "[RequiredPackages][registerVehicle][ERROR] Failed to cast Notes from vehpack to gameObject",
                           "[RequiredPackages][registerVehicle][ERROR] Failed to find ForceNetworkingIndex in Bare from vehpack",
                           "[RequiredPackages][registerWeapon][ERROR] Failed to find RegisterWeaponOnWeaponsManager in Buggy from vehpack",
                           "[RequiredPackages][registerPickup][ERROR] Failed to find ItemDescSetter in Buggy from vehpack"})
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, line)) << line;
  // Three vehicle names, one weapon and one pickup make five. One more would mean that the absent
  // pack or the good vehicle had logged an error as well.
  EXPECT_EQ(log.count(eng::LogLevel::Error), 5);

  // A forced index of 3 needs a list of at least four entries.
  ASSERT_EQ(packages->loadVehicles.size(), 4u);
  eng::Object* buggy = packages->findVeheicleDefForName("Buggy");
  ASSERT_NE(buggy, nullptr);
  EXPECT_EQ(packages->loadVehicles[3].get(), buggy);
  EXPECT_EQ(packages->findVeheicleDefForName("Bare"), nullptr);
  eng::Object* spawned = packages->spawnVehicle("Buggy", {0, 5, 0}, {0, 90, 0});
  ASSERT_NE(spawned, nullptr);
  frame();
  Vehicle* v = spawned->getComponent<Vehicle>();
  // The mass written in the template has come all the way through packing, loading and spawning to
  // the physics body.
  EXPECT_FLOAT_EQ(bodyOf(v).mass(), 900);
  // The template has a single door node, so exactly one component is found.
  EXPECT_EQ(v->components.size(), 1u);
  EXPECT_NEAR(spawned->eulerAngles().y, 90, 1e-3f);
}

}  // namespace
