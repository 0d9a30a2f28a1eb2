// A writer of XML elements for the picture: every value and every piece of text goes through
// ForXml on its way in, exactly once, so no markup is ever built by hand around a raw value.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "explain/Render.h"

// Writes one document, element by element, into a string, or through a sink as it goes. The markup
// is laid out one element a line; text stays on the line of its element. Open elements are closed
// in order (checked by assert), and an element with nothing in it closes as <Name .../>.
class XmlWriter {
public:
  // Starts the document with its declaration: UTF-8, which is what ForXml writes. With a
  // sink, what is written goes out to it a piece at a time, so that no document is held whole.
  explicit XmlWriter(ReportSink *Sink = nullptr);

  // Starts an element inside the one open, or the root. Name is the program's own, never a
  // value from outside.
  void Open(std::string_view Name);
  // An attribute of the element just opened, before anything is put inside it.
  void Attribute(std::string_view Name, std::string_view Value);
  // A number, with two decimals: finer than a picture needs, and the same text every time.
  void Attribute(std::string_view Name, double Value);
  template <std::integral Whole> void Attribute(std::string_view Name, Whole Value) {
    AttributeAsIs(Name, std::to_string(Value));
  }
  // Character data inside the element open.
  void Text(std::string_view Raw);
  // Ends the element opened last.
  void Close();
  // The document, or with a sink what is left of it after writing it out; every element must
  // be closed.
  std::string Finish();

  // A number as the double overload of Attribute writes it, for values made of several.
  static std::string Number(double Value);

private:
  void AttributeAsIs(std::string_view Name, std::string_view Escaped);
  void EndStartTag();

  ReportSink *Sink;
  std::string Out;
  std::vector<std::string> Elements; // open, outermost first
  std::vector<std::string> Named;    // the attributes of the start tag still open
  bool InStartTag = false;
  bool RootWritten = false;
};
