#pragma once
// A forward-only XML reader that walks a document node by node in document
// order: element starts and ends, text, CDATA, comments, white space,
// processing instructions and the declaration. Entities and character
// references are resolved. A document type declaration is refused. Bad XML
// stops the walk at the node where it goes wrong: read() then returns false
// and failed() tells why.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class XmlNodeType {
  None,
  Element,
  EndElement,
  Text,
  CDATA,
  Comment,
  Whitespace,
  ProcessingInstruction,
  XmlDeclaration,
};

const char* xmlNodeTypeName(XmlNodeType type);

struct XmlAttribute {
  std::string name;
  std::string value;
};

class XmlReader {
 public:
  struct Options {
    // False: a document type declaration is passed over (the well-formedness test).
    bool refuseDocumentType = true;
    // True: white space between elements gives no nodes; an element holding
    // only white space still has its Whitespace node.
    bool ignoreWhitespaceBetweenElements = false;
  };

  // The text is parsed at once and may go away afterwards; nodes are made as
  // the walk reaches them.
  explicit XmlReader(std::string_view text) : XmlReader(text, Options{}) {}
  XmlReader(std::string_view text, const Options& options);
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // Moves to the next node; false at the end of the document or on an error.
  bool read();
  bool eof() const { return eof_; }
  bool failed() const { return !error_.empty() && eof_; }
  const std::string& error() const { return error_; }

  XmlNodeType nodeType() const;
  // Element name for Element and EndElement, target for a processing instruction.
  const std::string& name() const;
  // Text of Text, CDATA, Comment, Whitespace and processing-instruction nodes.
  const std::string& value() const;
  int depth() const;
  // True for <a/>; such an element has no EndElement. <a></a> has one.
  bool isEmptyElement() const;
  const std::vector<XmlAttribute>& attributes() const;
  std::optional<std::string> getAttribute(std::string_view name) const;

  struct Node {
    XmlNodeType type = XmlNodeType::None;
    std::string name;
    std::string value;
    int depth = 0;
    bool empty = false;
    std::vector<XmlAttribute> attributes;
  };

 private:
  struct State;
  std::unique_ptr<State> state_;
  const Node* current_ = nullptr;
  bool eof_ = false;
  std::string error_;  // set once the walk reaches the point where the document is bad
};

// True when the text is a well-formed XML document. A document type
// declaration is skipped, not refused, and nothing external is resolved.
// On failure *error holds the reason.
bool isXmlWellFormed(std::string_view text, std::string* error = nullptr);

}  // namespace eng
