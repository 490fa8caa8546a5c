/*
 * Walks XML texts with a pull reader and compares the nodes with expected lists, then checks a
 * separate well-formedness test. The events helper calls read() until it returns false and turns
 * each node into a line of text. Since read() returns false both at the end and on an error, the
 * tests must ask failed() or eof() afterwards. Nodes met before an error stay valid, so the
 * failure cases compare those too.
 */
#include "engine/io/xml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::XmlNodeType;

// One line per node: type, depth, name and value.
std::vector<std::string> events(eng::XmlReader& reader) {
  std::vector<std::string> out;
  while (reader.read()) {
    // Attributes are left out of the line, so a test that cares about them has to read the node
    // itself.
    std::string line = std::string(eng::xmlNodeTypeName(reader.nodeType())) + " " + std::to_string(reader.depth());
    if (!reader.name().empty()) line += " <" + reader.name() + ">";
    if (!reader.value().empty()) line += " '" + reader.value() + "'";
    if (reader.isEmptyElement()) line += " empty";
    out.push_back(line);
  }
  return out;
}

TEST(XmlReader, WalksTheDocumentInOrder) {
  eng::XmlReader reader(
      "<?xml version=\"1.0\"?>\n"
      "<maps>\n"
      "  <map kind=\"a &amp; b\"><sceneName>Isle&#33;</sceneName><alias></alias><enabled>0</enabled>"
      "<flag/><![CDATA[<raw>]]><!-- note --></map>\n"
      "</maps>");
  // Content lies one level below its element, and an end tag has the depth of its start tag. An
  // empty pair such as alias gives two nodes, while flag, closed in its own tag, gives a single
  // one marked empty. The line break between the declaration and the root is not reported.
  EXPECT_EQ(events(reader), (std::vector<std::string>{
                                "XmlDeclaration 0 <xml>",
                                "Element 0 <maps>",
                                "Whitespace 1 '\n  '",
                                "Element 1 <map>",
                                "Element 2 <sceneName>",
                                "Text 3 'Isle!'",
                                "EndElement 2 <sceneName>",
                                "Element 2 <alias>",
                                "EndElement 2 <alias>",
                                "Element 2 <enabled>",
                                "Text 3 '0'",
                                "EndElement 2 <enabled>",
                                "Element 2 <flag> empty",
                                "CDATA 2 '<raw>'",
                                "Comment 2 ' note '",
                                "EndElement 1 <map>",
                                "Whitespace 1 '\n'",
                                "EndElement 0 <maps>",
                            }));
  EXPECT_TRUE(reader.eof());
  EXPECT_FALSE(reader.failed());
}

TEST(XmlReader, CanLeaveOutWhiteSpaceBetweenElements) {
  eng::XmlReader reader("<r>\n  <a> </a>\n  <b>x y</b>\n</r>",
                        eng::XmlReader::Options{.ignoreWhitespaceBetweenElements = true});
  EXPECT_EQ(events(reader), (std::vector<std::string>{
                                "Element 0 <r>",
                                "Element 1 <a>",
                                "Whitespace 2 ' '",  // an element of white space only keeps it
                                "EndElement 1 <a>",
                                "Element 1 <b>",
                                "Text 2 'x y'",
                                "EndElement 1 <b>",
                                "EndElement 0 <r>",
                            }));
  EXPECT_FALSE(reader.failed());
}

// Text before, between and after child elements keeps its place among them.
TEST(XmlReader, MixedTextKeepsItsPlace) {
  // Each child element ends the current run of text, so the content of m comes as three text
  // nodes. The entity does not split its run: "lead &amp; more" is one node.
  eng::XmlReader reader("<m>lead &amp; more<b/>mid<c>in</c>tail</m>");
  EXPECT_EQ(events(reader), (std::vector<std::string>{
                                "Element 0 <m>",
                                "Text 1 'lead & more'",
                                "Element 1 <b> empty",
                                "Text 1 'mid'",
                                "Element 1 <c>",
                                "Text 2 'in'",
                                "EndElement 1 <c>",
                                "Text 1 'tail'",
                                "EndElement 0 <m>",
                            }));
  EXPECT_FALSE(reader.failed());
}

TEST(XmlReader, AttributesByName) {
  eng::XmlReader reader("<linkMapScript condition=\"x &lt; 3\" other='&#x41;'>s.txt</linkMapScript>");
  ASSERT_TRUE(reader.read());
  EXPECT_EQ(reader.getAttribute("condition"), "x < 3");
  EXPECT_EQ(reader.getAttribute("other"), "A");
  // Names are case-sensitive, and a missing attribute is an empty optional, which differs from one
  // with an empty value.
  EXPECT_FALSE(reader.getAttribute("Condition").has_value());
  EXPECT_EQ(reader.attributes().size(), 2u);
  ASSERT_TRUE(reader.read());
  // The reader now stands on the text node, and attributes belong to the current node only. They
  // must be read before moving on.
  EXPECT_FALSE(reader.getAttribute("condition").has_value());
}

// Bad input stops the walk where it goes wrong; what came before is still read.
TEST(XmlReader, FailsAtTheBadPart) {
  struct Case {
    const char* xml;
    std::vector<std::string> before;
  };
  // The lists show how far the reader gets. In the third row </a> still closes correctly and the
  // error comes at </maps>, because map is open. With two roots, the second is reported before the
  // failure. A repeated attribute or a bad document type fails before its node is given out.
  const Case cases[] = {
      {"<!DOCTYPE maps [<!ENTITY e 'x'>]><maps>&e;</maps>", {}},
      {"<maps><map>&unknown;</map></maps>", {"Element 0 <maps>", "Element 1 <map>"}},
      {"<maps><map><a>1</a></maps>", {"Element 0 <maps>", "Element 1 <map>", "Element 2 <a>", "Text 3 '1'",
                                       "EndElement 2 <a>"}},
      {"<maps><map>", {"Element 0 <maps>", "Element 1 <map>"}},
      {"", {}},
      {"<a/><b/>", {"Element 0 <a> empty", "Element 0 <b> empty"}},
      {"<a x='1' x='2'/>", {}},
      {"<a>&#0;</a>", {"Element 0 <a>"}},
  };
  for (const auto& c : cases) {
    eng::XmlReader reader(c.xml);
    EXPECT_EQ(events(reader), c.before) << c.xml;
    EXPECT_TRUE(reader.failed()) << c.xml;
    EXPECT_FALSE(reader.error().empty()) << c.xml;
    // An error is final: another read() must not resume behind the bad part.
    EXPECT_FALSE(reader.read());
  }
}

TEST(XmlWellFormed, AcceptsGoodDocumentsAndSkipsTheDocumentType) {
  struct Case {
    const char* xml;
    bool ok;
  };
  // Unlike the reader above, this check passes over a document type. A byte order mark and outer
  // white space are also accepted, but other text before the root is not.
  const Case cases[] = {
      {"<maps><map/></maps>", true},
      {"\xEF\xBB\xBF<maps/>", true},
      {"  <maps/>  ", true},
      {"<!DOCTYPE maps><maps/>", true},
      {"<maps>", false},
      {"", false},
      {"x<maps/>", false},
      {"<a/><b/>", false},
      {"<a>&bad;</a>", false},
      {"<a>1 < 2</a>", false},
      {"<a></b>", false},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(eng::isXmlWellFormed(c.xml, &error), c.ok) << c.xml << ": " << error;
    // The message must stay empty on success, so that a caller can rely on it as well as on the
    // result.
    EXPECT_EQ(error.empty(), c.ok) << c.xml;
  }
}

}  // namespace
