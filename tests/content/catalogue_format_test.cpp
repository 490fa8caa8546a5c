// The catalogue document against the entries it lists: the element tables,
// the three flag conventions, the filter chain (versions, special key,
// debug-only, bundle identifier), the "BaseMap" entry and bad documents.

#include "content_fixture.h"

#include "core/main_objective_state.h"
#include "engine/io/xml_reader.h"

namespace content_test {
namespace {

// "m:Name" for a map, "p:alias" for a package, "h:alias" for a handler, in list order.
std::vector<std::string> listed(const CatalogueParse& p) {
  // The result is grouped by kind, not by place in the document: maps first, then packages, then
  // handlers. Expected lists therefore show order only within one kind; in the bundle identifier
  // case below the packages are written before map M, yet "m:M" comes first.
  std::vector<std::string> out;
  // A map without a sceneName shows up as "m:?", so an unexpected nameless entry appears in the
  // failure text instead of breaking the helper.
  for (const auto& m : p.maps) out.push_back("m:" + m->sceneName.value_or("?"));
  for (const auto& k : p.packs) out.push_back("p:" + k->getNameOrAlias());
  for (const auto& h : p.handlers) out.push_back("h:" + h->alias.value_or("?"));
  return out;
}

using Names = std::vector<std::string>;

// Only the first character decides, so "10" reads like "1" and "01" like "0". The conventions
// differ in what they do with other text: "no" counts as set under setUnlessZero but is neither a
// one nor a zero for the other two. Absent and empty text give false under all three, which for
// zeroClears means that nothing is cleared.
TEST(CatalogueFlags, AreReadOnTheirFirstCharacter) {
  struct Case {
    OptText text;
    bool setUnlessZero, oneSets, zeroClears;
  } cases[] = {
      {std::nullopt, false, false, false},
      {"", false, false, false},
      {"0", false, false, true},
      {"1", true, true, false},
      {"yes", true, false, false},  // "yes", "true" and "2" count for the first convention only
      {"true", true, false, false},
      {"2", true, false, false},
      {"no", true, false, false},
      {"10", true, true, false},
      {"01", false, false, true},
  };
  for (const Case& c : cases) {
    // Names the row in a failure; the "(absent)" text keeps the nullopt row apart from the row
    // with an empty string.
    SCOPED_TRACE(c.text.value_or("(absent)"));
    EXPECT_EQ(catalogue_flags::setUnlessZero(c.text), c.setUnlessZero);
    EXPECT_EQ(catalogue_flags::oneSets(c.text), c.oneSets);
    EXPECT_EQ(catalogue_flags::zeroClears(c.text), c.zeroClears);
  }
}

class CatalogueFormat : public ContentTest {
 protected:
  // The argument is a fragment of entries, which catalogue() turns into a document. Tests of
  // broken documents have to call parseCatalogue directly, because the wrapping would change the
  // very text they check.
  CatalogueParse parse(const std::string& entries, CatalogueRules rules = plainRules()) {
    return parseCatalogue(catalogue(entries), rules);
  }
};

// Each row is parsed on its own, against version 11. Repeated version elements are taken together:
// with requireVersion 10 and 11 map A passes, and with skipInVersion "9,10" and "12" map B stays
// because none of the three pieces is 11.
TEST_F(CatalogueFormat, SmallCataloguesListTheEntriesTheFiltersKeep) {
  // The key is static state that the filters consult while parsing, so it has to be set before the
  // first row is parsed. The match is on the whole text: "abcd12345" begins with the key and still
  // does not bypass enabled 0.
  PackageBase::g_specialKey = "abcd1234";
  struct Case {
    const char* what;
    std::string entries;
    Names expected;
  } cases[] = {
      {"enabled 0 drops, any other text keeps",
       "<map><sceneName>A</sceneName><enabled>0</enabled></map>"
       "<map><sceneName>B</sceneName><enabled>no</enabled></map><map><sceneName>C</sceneName><enabled></enabled></map>",
       {"m:B", "m:C"}},
      {"skipInVersion pieces",
       "<map><sceneName>A</sceneName><skipInVersion>10,11</skipInVersion></map>"
       "<map><sceneName>B</sceneName><skipInVersion>9,10</skipInVersion><skipInVersion>12</skipInVersion></map>",
       {"m:B"}},
      {"a piece that is no number drops only its own entry",
       "<map><sceneName>A</sceneName><skipInVersion>10,,12</skipInVersion></map><map><sceneName>B</sceneName></map>",
       {"m:B"}},
      {"requireVersion must list 11",
       "<map><sceneName>A</sceneName><requireVersion>10</requireVersion><requireVersion>11</requireVersion></map>"
       "<map><sceneName>B</sceneName><requireVersion>12</requireVersion></map>"
       "<map><sceneName>C</sceneName><requireVersion>11</requireVersion><requireVersion>x</requireVersion></map>",
       {"m:A"}},
      {"minVersionRequired",
       "<map><sceneName>A</sceneName><minVersionRequired>11</minVersionRequired></map>"
       "<map><sceneName>B</sceneName><minVersionRequired>12</minVersionRequired></map>"
       "<map><sceneName>C</sceneName><minVersionRequired> 3 </minVersionRequired></map>",
       {"m:A", "m:C"}},
      {"requiredBundleIdentifier is a substring of the application identifier",
       "<package><alias>a</alias><requiredBundleIdentifier>islandsandbox</requiredBundleIdentifier></package>"
       "<package><alias>b</alias><requiredBundleIdentifier>IslandSandbox</requiredBundleIdentifier></package>"
       "<map><sceneName>M</sceneName></map>",
       {"m:M", "p:a"}},
      {"debug-only entries are left out of this release build",
       "<map><sceneName>A</sceneName><requireDebugMode>1</requireDebugMode></map>"
       "<map><sceneName>B</sceneName><debugOnly>yes</debugOnly></map>"
       "<map><sceneName>C</sceneName><debug>1</debug></map>"
       "<map><sceneName>D</sceneName><releaseOnly>1</releaseOnly></map>",
       {"m:B", "m:D"}},
      {"the special key bypasses every filter",
       "<map><sceneName>A</sceneName><alwaysShowIfSpecialKey>abcd1234</alwaysShowIfSpecialKey><enabled>0</enabled>"
       "<requireDebugMode>1</requireDebugMode><skipInVersion>11</skipInVersion></map>"
       "<map><sceneName>B</sceneName><alwaysShowIfSpecialKey>abcd12345</alwaysShowIfSpecialKey><enabled>0</enabled></map>",
       {"m:A"}},
      {"an empty element has the empty value, not the next text",
       "<map><sceneName>A</sceneName><alias></alias><enabled>0</enabled></map>"
       "<map><sceneName>B</sceneName><alias/><enabled>1</enabled></map>",
       {"m:B"}},
      {"entries at any depth; a new entry drops an unfinished one",
       "<group><map><sceneName>A</sceneName></map></group>"
       "<map><sceneName>B</sceneName><map><sceneName>C</sceneName></map></map>"
       "<map><sceneName>D</sceneName><package><alias>p</alias></package></map>",
       {"m:A", "m:C", "p:p"}},
      {"BaseMap is never listed",
       "<map><sceneName>BaseMap</sceneName></map><map><sceneName>A</sceneName></map>"
       "<eventHandler><alias>e</alias></eventHandler>",
       {"m:A", "h:e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CatalogueParse p = parse(c.entries);
    // Dropped entries do not turn the result into a failure. A row that kept packages alone would
    // report ThereWere0Maps, so map M is what lets the bundle identifier row pass here.
    EXPECT_EQ(p.result, ParseMapSettingsResult::Ok);
    // Compares order as well as names, so entries swapped within a kind fail too.
    EXPECT_EQ(listed(p), c.expected);
  }
  // The log still holds the messages of all rows at this point. This one comes from "10,,12": the
  // gap between the two commas is a piece of its own, with empty text, and it drops map A although
  // neither 10 nor 12 is the current version.
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "map 'A' left out: '' in skipInVersion is no whole number"));
  // Map C lists 11 before "x", so one unreadable piece drops an entry even when another piece has
  // already matched.
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "map 'C' left out: 'x' in requireVersion is no whole number"));
}

// An entry with an empty alwaysShowIfSpecialKey would equal an unset key in a plain comparison. It
// must not count as a match, or map A would be listed in spite of enabled 0.
TEST_F(CatalogueFormat, WithoutASpecialKeySetNothingBypasses) {
  PackageBase::g_specialKey.clear();
  EXPECT_EQ(listed(parse("<map><sceneName>A</sceneName><alwaysShowIfSpecialKey></alwaysShowIfSpecialKey>"
                         "<enabled>0</enabled></map><map><sceneName>B</sceneName></map>")),
            Names{"m:B"});
}

TEST_F(CatalogueFormat, ResultsOfWholeDocuments) {
  // Packages do not count towards the result, while a single event handler is enough for Ok. A
  // document without any entries is readable and ends like the one with only a package.
  EXPECT_EQ(parse("<package><alias>p</alias></package>").result, ParseMapSettingsResult::ThereWere0Maps);
  EXPECT_EQ(parse("<eventHandler><alias>h</alias></eventHandler>").result, ParseMapSettingsResult::Ok);
  EXPECT_EQ(parse("").result, ParseMapSettingsResult::ThereWere0Maps);
  // The row with a document type declares the entity it uses and is still rejected, so declaring x
  // does not make it acceptable. The last row uses an entity that nothing declares.
  struct Bad {
    const char* what;
    std::string text;
  } bad[] = {
      {"not XML", "this is no catalogue"},
      {"cut off", "<catalogue><map><sceneName>A</sceneName></map>"},
      {"a document type", "<!DOCTYPE catalogue [<!ENTITY x \"y\">]><catalogue><map><sceneName>&x;</sceneName></map></catalogue>"},
      {"an undeclared entity", "<catalogue><map><sceneName>&lol;</sceneName></map></catalogue>"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    const CatalogueParse p = parseCatalogue(b.text, plainRules());
    EXPECT_EQ(p.result, ParseMapSettingsResult::FailedToReadXMLContentsException);
    // In the "cut off" row map A is complete before the text ends. It must not be handed out, so a
    // failed read gives no partial list of maps.
    EXPECT_TRUE(p.maps.empty());
    EXPECT_FALSE(p.error.empty());
  }
}

// Parsing has an effect outside its result: a BaseMap entry with teamCountA 4 sets a static flag,
// while 3 leaves it as it was.
TEST_F(CatalogueFormat, BaseMapWithTeamCountFourSetsTheFeatureSwitch) {
  // The flag is static and may hold a value from earlier code, so it is reset before the first
  // parse; otherwise the check for 3 would prove nothing.
  MainObjectiveState::bMissionComplete = false;
  CatalogueParse p = parse("<map><sceneName>BaseMap</sceneName><teamCountA>3</teamCountA></map>");
  EXPECT_FALSE(MainObjectiveState::bMissionComplete);
  ASSERT_TRUE(p.baseMap);
  p = parse("<map><sceneName>BaseMap</sceneName><teamCountA>4</teamCountA></map>");
  EXPECT_TRUE(MainObjectiveState::bMissionComplete);
  // BaseMap is delivered through p.baseMap and is not counted as a map, so a catalogue holding
  // nothing else reports that there were no maps.
  EXPECT_EQ(p.result, ParseMapSettingsResult::ThereWere0Maps);
  ASSERT_TRUE(p.baseMap);
  // The count is kept as the catalogue's text; turning it into a number is left to getters such as
  // getMaxEnemiesTeamA().
  EXPECT_EQ(p.baseMap->teamCountA, "4");
}

TEST_F(CatalogueFormat, AMapReadsEveryElementOfItsTable) {
  const CatalogueParse p = parse(R"(
    <map>
      <sceneName>Harbour</sceneName><displayName>Old Harbour</displayName><description>By the sea</description>
      <hideInMapsStore>1</hideInMapsStore><isCampaign>1</isCampaign><bForFree>1</bForFree>
      <image>http://cdn/harbour.png</image><version>7</version>
      <linkMapScript condition="level &gt; 2">start.txt</linkMapScript><linkMapScript>always.txt</linkMapScript>
      <runScriptOnSceneStart>intro.txt::Begin</runScriptOnSceneStart>
      <package_map>http://cdn/maps/harbour.zip</package_map><package_lighting>http://cdn/maps/andr_harbour_l.zip</package_lighting>
      <package_map_checksum_android>00112233445566778899aabbccddeeff</package_map_checksum_android>
      <package_lighting_checksum_android>ffeeddccbbaa99887766554433221100</package_lighting_checksum_android>
      <randomItemsMax>12</randomItemsMax><randomItemsMin>x</randomItemsMin>
      <defaultGameMode>TDM</defaultGameMode><bDisableGameNamingAndSaving>1</bDisableGameNamingAndSaving>
      <bPreferMapFromAssetsIfPresent>2</bPreferMapFromAssetsIfPresent><bDisableForRandomGame>1</bDisableForRandomGame>
      <alwaysGiveWeaponOnStart>AK</alwaysGiveWeaponOnStart><teamCountA>5</teamCountA><teamCountB>x</teamCountB>
      <allowCharacter>Bob</allowCharacter><allowCharacter>Ann</allowCharacter>
      <class>http://cdn/s/harbour.class</class><class_checksum>abc</class_checksum>
      <requirePackage>guns</requirePackage><requirePackage>cars</requirePackage>
      <commands>a;b</commands><commands>c</commands><bAutoRunOnStart>no</bAutoRunOnStart>
      <bAutoDownloadOnStart>0</bAutoDownloadOnStart><postLoadScript>x = 1;</postLoadScript>
      <!-- a comment between elements --><unknownElement>ignored</unknownElement>
    </map>)");
  // Stops the test before maps[0] is used on an empty list. It also shows that the comment and the
  // unknown element inside the map neither end the entry nor drop it.
  ASSERT_EQ(p.maps.size(), 1u);
  const MapWrapper& m = *p.maps[0];
  EXPECT_EQ(m.getDisplayNameOrSceneName(), "Old Harbour");
  EXPECT_EQ(m.description, "By the sea");
  // The element says hide and the query says shown, so a 1 in the catalogue reads as false here.
  EXPECT_FALSE(m.isShownInMapsStore());
  EXPECT_TRUE(m.isCampaign());
  EXPECT_FALSE(m.isForFree());
  ASSERT_TRUE(m.linkMapScript);
  // A repeated element appends to one list in document order. The condition attribute arrives
  // unescaped, "&gt;" as ">", and a missing attribute stays nullopt, which keeps "no condition"
  // apart from an empty one.
  ASSERT_EQ(m.linkMapScript->size(), 2u);
  EXPECT_EQ((*m.linkMapScript)[0].scriptPath, "start.txt");
  EXPECT_EQ((*m.linkMapScript)[0].condition, "level > 2");
  EXPECT_EQ((*m.linkMapScript)[1].condition, std::nullopt);
  ASSERT_TRUE(m.runScriptOnSceneStart);
  EXPECT_EQ((*m.runScriptOnSceneStart)[0].scriptPath, "intro.txt::Begin");
  // The file name gains the "andr_" prefix while the map is read: harbour.zip becomes
  // andr_harbour.zip. The lighting bundle already carries the prefix and does not get a second
  // one.
  EXPECT_EQ(m.package_map, "http://cdn/maps/andr_harbour.zip");
  EXPECT_EQ(m.package_lighting, "http://cdn/maps/andr_harbour_l.zip");
  EXPECT_EQ(m.package_map_md5, "00112233445566778899aabbccddeeff");
  EXPECT_EQ(m.package_lighting_md5, "ffeeddccbbaa99887766554433221100");
  EXPECT_EQ(m.randomItemsMax, 12);
  // Unreadable text in an ordinary number field becomes 0 and the map is kept, unlike the version
  // filters, where such text drops the whole entry.
  EXPECT_EQ(m.randomItemsMin, 0);
  EXPECT_TRUE(m.supportsGameMode(AIGameMode::TeamDeathMatch));
  EXPECT_FALSE(m.supportsGameMode(AIGameMode::AllVsPlayer));
  // The text is "2", for which oneSets gives false, so this flag follows a different convention.
  EXPECT_TRUE(m.bPreferMapFromAssetsIfPresent);
  EXPECT_TRUE(m.isDisableForRandomGame());
  EXPECT_EQ(m.getMaxEnemiesTeamA(), 5);
  // The text "x" is stored as it stands and becomes 0 when asked for as a number.
  EXPECT_EQ(m.getMaxEnemiesTeamB(), 0);
  EXPECT_EQ(m.allowedCharacters, (Names{"Bob", "Ann"}));
  EXPECT_EQ(m.single_class, "http://cdn/s/harbour.class");
  EXPECT_EQ(m.requirements, (Names{"guns", "cars"}));
  // Each element is split at the semicolons and its pieces are appended: "a;b" followed by "c"
  // gives three commands.
  EXPECT_EQ(m.commands, (Names{"a", "b", "c"}));
  // The text is "no", and it still switches autorun on, because only a leading zero or missing
  // text leaves this kind of flag off. The next two checks cover those: "0" for the download and
  // no element for the update.
  EXPECT_TRUE(m.hasAutoRunOnStart());
  EXPECT_FALSE(m.hasAutoDownloadOnStart());
  EXPECT_FALSE(m.hasAutoUpdateOnStart());
  EXPECT_EQ(m.postLoadScript, "x = 1;");
  // An absent element leaves nullopt, which the enabled filter lets through.
  EXPECT_EQ(m.enabled, std::nullopt);
}

TEST_F(CatalogueFormat, PackagesAndEventHandlersReadTheirOwnTables) {
  const CatalogueParse p = parse(R"(
    <map><sceneName>M</sceneName></map>
    <package>
      <package_single>http://cdn/p/andr_guns.zip</package_single>
      <package_single_checksum_android>aa</package_single_checksum_android><scriptPath>guns.txt::Start</scriptPath>
      <registerWeapon>AK</registerWeapon><registerWeapon>M4</registerWeapon><registerVehicle>Jeep</registerVehicle>
      <packageScene>Shop</packageScene><linkModuleScript condition="1">mod.txt</linkModuleScript>
    </package>
    <package><class>http://cdn/s/x.class</class></package>
    <eventHandler>
      <eventName>dropped</eventName>
      <alias>events</alias>
      <handlerBody>ignored</handlerBody><eventName>onKill</eventName><script>a = 1;</script><condition>c</condition>
      <handlerBody/><eventName>onDeath</eventName>
    </eventHandler>)");
  ASSERT_EQ(p.packs.size(), 2u);
  const PackageWrapper& guns = *p.packs[0];
  // Without an alias the name falls back to the asset bundle's name, and for the second package,
  // which has no asset bundle either, to its class address.
  EXPECT_EQ(guns.getNameOrAlias(), "http://cdn/p/andr_guns.zip");
  EXPECT_TRUE(guns.hasPackageSet());
  // A missing alias is not equal to an empty one, so a search with empty text does not hit
  // packages without an alias.
  EXPECT_FALSE(guns.hasAlias(""));
  EXPECT_EQ(guns.package_md5, "aa");
  EXPECT_EQ(guns.scriptPath, "guns.txt::Start");
  EXPECT_EQ(guns.registerWeapon, (Names{"AK", "M4"}));
  EXPECT_EQ(guns.registerVehicle, (Names{"Jeep"}));
  // A list whose element does not occur stays nullopt instead of becoming an empty list, so code
  // reading it must test it first.
  EXPECT_EQ(guns.registerPickup, std::nullopt);
  EXPECT_EQ(guns.packageScenes, (Names{"Shop"}));
  ASSERT_TRUE(guns.linkModuleScript);
  EXPECT_EQ((*guns.linkModuleScript)[0].condition, "1");
  EXPECT_EQ(p.packs[1]->getNameOrAlias(), "http://cdn/s/x.class");
  // Only an asset bundle counts as a package being set; the script bundle in class does not.
  EXPECT_FALSE(p.packs[1]->hasPackageSet());

  ASSERT_EQ(p.handlers.size(), 1u);
  const EventHandlerWrapper& h = *p.handlers[0];
  EXPECT_EQ(h.alias, "events");
  // Each handlerBody element opens a new handler and the elements after it fill that one. Its own
  // text is ignored, and the eventName "dropped" has no handler to go to because it precedes the
  // first handlerBody.
  ASSERT_EQ(h.handlers.size(), 2u);
  EXPECT_EQ(h.handlers[0].eventName, "onKill");
  EXPECT_EQ(h.handlers[0].script, "a = 1;");
  EXPECT_EQ(h.handlers[0].condition, "c");
  EXPECT_EQ(h.handlers[1].eventName, "onDeath");
  EXPECT_EQ(h.handlers[1].script, "");
}

TEST(CatalogueReader, ReadChildValPassesOverWhatIsNoPlainText) {
  struct Case {
    const char* xml;
    std::string expected;
  } cases[] = {
      {"<a>text</a>", "text"},
      {"<a>  spaced text </a>", "  spaced text "},  // not trimmed
      {"<a>&lt;b&gt; &amp; &#65;</a>", "<b> & A"},
      {"<a><!-- note -->after</a>", "after"},
      {"<a><![CDATA[raw]]></a>", ""},  // a value inside CDATA is passed over
      {"<a><![CDATA[raw]]>plain</a>", "plain"},
      {"<a><b>inner</b></a>", "inner"},
      {"<a>   </a>", ""},
      {"<a/>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // The <next> element is a trap: a reader that ran past the end of an empty element would
    // return "later" instead of an empty string.
    eng::XmlReader reader(std::string("<r>") + c.xml + "<next>later</next></r>");
    ASSERT_TRUE(reader.read());  // <r>
    ASSERT_TRUE(reader.read());  // <a>
    // The call expects the reader to stand on the element's start tag, which is where the two
    // reads above leave it.
    EXPECT_EQ(readChildVal(reader), c.expected);
  }
  // Numbers may have blanks around them and a sign: "  -42 " gives -42 and "+7" gives 7, while "x"
  // gives 0 without an error.
  eng::XmlReader reader("<r><a>  -42 </a><b>x</b><c>+7</c></r>");
  reader.read();
  reader.read();
  EXPECT_EQ(readChildVal_Integer(reader), -42);
  // Steps over whatever is left of <a>. The test of read() ends the loop at the end of the
  // document should <b> not turn up.
  while (reader.read() && reader.name() != "b") {
  }
  EXPECT_EQ(readChildVal_Integer(reader), 0);
  reader.read();
  reader.read();
  EXPECT_EQ(readChildVal_Integer(reader), 7);
}

// Text that already starts with "<" is left alone; otherwise exactly one character goes. For the
// byte-order mark that means three bytes, and "xy<a/>" keeps its "y", so this does not search for
// the first tag.
TEST(CatalogueReader, FixXmlStringDropsOneStrayFirstCharacter) {
  EXPECT_EQ(fixXMLString(""), "");
  EXPECT_EQ(fixXMLString("<a/>"), "<a/>");
  EXPECT_EQ(fixXMLString("\xEF\xBB\xBF<a/>"), "<a/>");  // a byte-order mark is one character
  EXPECT_EQ(fixXMLString("x<a/>"), "<a/>");
  EXPECT_EQ(fixXMLString("xy<a/>"), "y<a/>");  // one character only
}

}  // namespace
}  // namespace content_test
