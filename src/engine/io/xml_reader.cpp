#include "engine/io/xml_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <deque>
#include <optional>
#include <set>

namespace eng {

namespace {

bool validXmlChar(unsigned long c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void appendUtf8(std::string& out, unsigned long c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Resolves the predefined entities and character references; any other
// reference is an error (no document type can declare one).
bool decodeReferences(std::string_view raw, std::string& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      // Plain text up to the next reference goes over in one piece.
      const size_t amp = raw.find('&', i);
      const size_t stop = amp == std::string_view::npos ? raw.size() : amp;
      out.append(raw, i, stop - i);
      i = stop - 1;
      continue;
    }
    const size_t semi = raw.find(';', i);
    if (semi == std::string_view::npos) {
      error = "unterminated entity reference";
      return false;
    }
    const std::string_view ref = raw.substr(i + 1, semi - i - 1);
    if (ref == "lt") out.push_back('<');
    else if (ref == "gt") out.push_back('>');
    else if (ref == "amp") out.push_back('&');
    else if (ref == "quot") out.push_back('"');
    else if (ref == "apos") out.push_back('\'');
    else if (ref.size() >= 2 && ref[0] == '#') {
      const bool hex = ref[1] == 'x';
      const std::string_view digits = ref.substr(hex ? 2 : 1);
      if (digits.empty() || digits.size() > 8) {
        error = "bad character reference &" + std::string(ref) + ";";
        return false;
      }
      unsigned long c = 0;
      for (char d : digits) {
        int v = -1;
        if (d >= '0' && d <= '9') v = d - '0';
        else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
        if (v < 0) {
          error = "bad character reference &" + std::string(ref) + ";";
          return false;
        }
        c = c * (hex ? 16 : 10) + static_cast<unsigned long>(v);
      }
      if (!validXmlChar(c)) {
        error = "character reference to an invalid character &" + std::string(ref) + ";";
        return false;
      }
      appendUtf8(out, c);
    } else {
      error = "reference to undeclared entity '" + std::string(ref) + "'";
      return false;
    }
    i = semi;
  }
  return true;
}

bool isWhitespace(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// True when the start tag at the element's name offset ends in "/>".
bool writtenSelfClosing(std::string_view text, const pugi::xml_node& element) {
  const ptrdiff_t at = element.offset_debug();
  const std::string_view name = element.name();
  if (at < 0 || static_cast<size_t>(at) + name.size() > text.size() ||
      text.substr(static_cast<size_t>(at), name.size()) != name) {
    return !element.first_child() && !*element.value();
  }
  for (size_t i = static_cast<size_t>(at) + name.size(); i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      const size_t close = text.find(c, i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '>') {
      return text[i - 1] == '/';
    }
  }
  return !element.first_child() && !*element.value();
}

// How many elements are still open before a byte offset of the source: start
// tags whose "<...>" is complete before it, minus complete end tags. Used only
// after a parse error, to tell which of the last open elements were closed.
int openElementsAt(std::string_view text, size_t offset) {
  const std::string_view head = text.substr(0, std::min(offset, text.size()));
  int open = 0;
  size_t i = 0;
  auto skipPast = [&](std::string_view marker) {
    const size_t at = head.find(marker, i);
    i = at == std::string_view::npos ? head.size() : at + marker.size();
  };
  while ((i = head.find('<', i)) != std::string_view::npos) {
    const std::string_view rest = head.substr(i);
    if (rest.substr(0, 4) == "<!--") {
      skipPast("-->");
    } else if (rest.substr(0, 9) == "<![CDATA[") {
      skipPast("]]>");
    } else if (rest.substr(0, 2) == "<?") {
      skipPast("?>");
    } else if (rest.substr(0, 2) == "<!") {
      const size_t bracket = head.find('[', i);
      const size_t close = head.find('>', i);
      skipPast(bracket != std::string_view::npos && bracket < close ? "]>" : ">");
    } else {
      const bool endTag = rest.substr(0, 2) == "</";
      size_t j = i + 1;
      char quote = 0;
      for (; j < head.size(); ++j) {
        if (quote != 0) {
          if (head[j] == quote) quote = 0;
        } else if (head[j] == '"' || head[j] == '\'') {
          quote = head[j];
        } else if (head[j] == '>') {
          break;
        }
      }
      if (j >= head.size()) break;  // the tag is cut by the offset
      if (endTag) --open;
      else if (head[j - 1] != '/') ++open;
      i = j + 1;
    }
  }
  return open;
}

constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi |
                                 pugi::parse_declaration | pugi::parse_doctype |
                                 pugi::parse_ws_pcdata | pugi::parse_eol |
                                 pugi::parse_wconv_attribute | pugi::parse_embed_pcdata;

// Checks what the parser lets through: text before the root, several roots,
// repeated attributes. Returns the reason, or "".
std::string structureError(std::string_view text, const pugi::xml_document& doc) {
  size_t start = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
  const size_t firstTag = text.find('<', start);
  if (firstTag == std::string_view::npos || !isWhitespace(text.substr(start, firstTag - start))) {
    return "data at the root level is invalid";
  }
  int roots = 0;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element) ++roots;
  }
  if (roots == 0) return "root element is missing";
  if (roots > 1) return "there are multiple root elements";
  return {};
}

bool readAttributes(const pugi::xml_node& element, XmlReader::Node& node, std::string& error) {
  std::set<std::string_view> seen;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    if (!seen.insert(a.name()).second) {
      error = std::string("'") + a.name() + "' is a duplicate attribute name";
      return false;
    }
    XmlAttribute attr;
    attr.name = a.name();
    if (!decodeReferences(a.value(), attr.value, error)) return false;
    node.attributes.push_back(std::move(attr));
  }
  return true;
}

}  // namespace

// The parsed document and where the walk stands in it. Reader nodes are made
// one at a time as the walk reaches them, so a reader holds the parser's tree
// and the current node, never a list of every node.
struct XmlReader::State {
  pugi::xml_document doc;
  bool refuseDoctype = true;
  std::string parseError;  // reported once the walk reaches the end
  int stillOpen = 0;       // after a parse error: elements the source left open
  std::vector<bool> selfClosing;  // per element, in document order
  size_t elementIndex = 0;
  pugi::xml_node next;  // the tree node the next reader node comes from
  int depth = 0;
  std::deque<Node> pendingEnds;  // end tags (and an element's first text) due before `next`
  std::optional<std::string> failNext;  // the error of an element's first text, due after the element
  Node cur;

  // Fills node from the tree node; false with error when it is bad; skip for
  // tree nodes the reader does not show.
  bool makeNode(const pugi::xml_node& n, Node& node, bool& skip, std::string& error) {
    node.type = XmlNodeType::None;
    node.name.clear();
    node.value.clear();
    node.depth = depth;
    node.empty = false;
    node.attributes.clear();
    skip = false;
    switch (n.type()) {
      case pugi::node_element:
        node.type = XmlNodeType::Element;
        node.name = n.name();
        node.empty = elementIndex < selfClosing.size() && selfClosing[elementIndex];
        ++elementIndex;
        return readAttributes(n, node, error);
      case pugi::node_pcdata:
        if (!decodeReferences(n.value(), node.value, error)) return false;
        node.type = isWhitespace(node.value) ? XmlNodeType::Whitespace : XmlNodeType::Text;
        return true;
      case pugi::node_cdata:
        node.type = XmlNodeType::CDATA;
        node.value = n.value();
        return true;
      case pugi::node_comment:
        node.type = XmlNodeType::Comment;
        node.value = n.value();
        return true;
      case pugi::node_pi:
        node.type = XmlNodeType::ProcessingInstruction;
        node.name = n.name();
        node.value = n.value();
        return true;
      case pugi::node_declaration:
        node.type = XmlNodeType::XmlDeclaration;
        node.name = "xml";
        return readAttributes(n, node, error);
      case pugi::node_doctype:
        if (refuseDoctype) {
          error = "a document type declaration is not allowed";
          return false;
        }
        skip = true;
        return true;
      default:
        skip = true;
        return true;
    }
  }

  // Moves past the tree node the last reader node came from: into its first
  // child, or to the next node in document order with the end tags on the way.
  void advance(const pugi::xml_node& n, bool writtenEmpty) {
    const bool element = n.type() == pugi::node_element;
    // The parser keeps an element's first text in the element itself (fewer
    // tree nodes); the reader shows it as the child it is.
    if (element && *n.value()) {
      Node text;
      text.depth = depth + 1;
      std::string error;
      if (!decodeReferences(n.value(), text.value, error)) {
        failNext = std::move(error);
      } else {
        text.type = isWhitespace(text.value) ? XmlNodeType::Whitespace : XmlNodeType::Text;
        pendingEnds.push_back(std::move(text));
      }
    }
    if (element && n.first_child()) {
      next = n.first_child();
      ++depth;
      return;
    }
    const size_t firstEnd = pendingEnds.size();
    auto end = [&](const pugi::xml_node& of, int at) {
      Node& e = pendingEnds.emplace_back();
      e.type = XmlNodeType::EndElement;
      e.name = of.name();
      e.depth = at;
    };
    if (element && !writtenEmpty) end(n, depth);
    pugi::xml_node m = n;
    while (m && !m.next_sibling()) {
      m = m.parent();
      --depth;
      if (!m || m.type() == pugi::node_document) {
        m = pugi::xml_node();
        break;
      }
      end(m, depth);
    }
    // After a parse error the outermost elements of the last chain were
    // never closed: they get no end.
    if (!m && !parseError.empty()) {
      const auto from = pendingEnds.begin() + static_cast<std::ptrdiff_t>(firstEnd);
      pendingEnds.erase(std::remove_if(from, pendingEnds.end(), [&](const Node& e) { return e.depth < stillOpen; }),
                        pendingEnds.end());
    }
    next = m ? m.next_sibling() : pugi::xml_node();
  }
};

namespace {

// Whether each element's start tag ends in "/>", in document order.
void collectSelfClosing(std::string_view text, const pugi::xml_node& root, std::vector<bool>& out) {
  for (pugi::xml_node n = root.first_child(); n;) {
    if (n.type() == pugi::node_element) out.push_back(writtenSelfClosing(text, n));
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      if (n == root) return;
    }
    if (n) n = n.next_sibling();
  }
}

}  // namespace

const char* xmlNodeTypeName(XmlNodeType type) {
  switch (type) {
    case XmlNodeType::None: return "None";
    case XmlNodeType::Element: return "Element";
    case XmlNodeType::EndElement: return "EndElement";
    case XmlNodeType::Text: return "Text";
    case XmlNodeType::CDATA: return "CDATA";
    case XmlNodeType::Comment: return "Comment";
    case XmlNodeType::Whitespace: return "Whitespace";
    case XmlNodeType::ProcessingInstruction: return "ProcessingInstruction";
    case XmlNodeType::XmlDeclaration: return "XmlDeclaration";
  }
  return "None";
}

XmlReader::XmlReader(std::string_view text, const Options& options) : state_(std::make_unique<State>()) {
  State& st = *state_;
  st.refuseDoctype = options.refuseDocumentType;
  const unsigned flags = options.ignoreWhitespaceBetweenElements
                             ? (kParseFlags & ~pugi::parse_ws_pcdata) | pugi::parse_ws_pcdata_single
                             : kParseFlags;
  const pugi::xml_parse_result parsed = st.doc.load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
  if (!parsed) {
    st.stillOpen = openElementsAt(text, static_cast<size_t>(parsed.offset) + 1);
    st.parseError = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
  } else {
    st.parseError = structureError(text, st.doc);
  }
  collectSelfClosing(text, st.doc, st.selfClosing);
  st.next = st.doc.first_child();
}

XmlReader::~XmlReader() = default;

bool XmlReader::read() {
  if (eof_) return false;
  State& st = *state_;
  for (;;) {
    if (st.failNext) {
      error_ = std::move(*st.failNext);
      st.failNext.reset();
      eof_ = true;
      current_ = nullptr;
      return false;
    }
    if (!st.pendingEnds.empty()) {
      st.cur = std::move(st.pendingEnds.front());
      st.pendingEnds.pop_front();
      current_ = &st.cur;
      return true;
    }
    if (!st.next) {
      error_ = st.parseError;
      eof_ = true;
      current_ = nullptr;
      return false;
    }
    const pugi::xml_node n = st.next;
    bool skip = false;
    if (!st.makeNode(n, st.cur, skip, error_)) {
      eof_ = true;
      current_ = nullptr;
      return false;
    }
    st.advance(n, st.cur.type == XmlNodeType::Element && st.cur.empty);
    if (!skip) {
      current_ = &st.cur;
      return true;
    }
  }
}

namespace {
const std::string kEmpty;
const std::vector<XmlAttribute> kNoAttributes;
}  // namespace

XmlNodeType XmlReader::nodeType() const { return current_ ? current_->type : XmlNodeType::None; }
const std::string& XmlReader::name() const { return current_ ? current_->name : kEmpty; }
const std::string& XmlReader::value() const { return current_ ? current_->value : kEmpty; }
int XmlReader::depth() const { return current_ ? current_->depth : 0; }
bool XmlReader::isEmptyElement() const { return current_ && current_->empty; }
const std::vector<XmlAttribute>& XmlReader::attributes() const {
  return current_ ? current_->attributes : kNoAttributes;
}

std::optional<std::string> XmlReader::getAttribute(std::string_view name) const {
  for (const auto& a : attributes()) {
    if (a.name == name) return a.value;
  }
  return std::nullopt;
}

bool isXmlWellFormed(std::string_view text, std::string* error) {
  XmlReader reader(text, XmlReader::Options{.refuseDocumentType = false});
  while (reader.read()) {
  }
  if (error != nullptr) *error = reader.error();
  return reader.error().empty();
}

}  // namespace eng
