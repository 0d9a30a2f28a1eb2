// The element writer's bookkeeping: which start tag is still open, and which elements are.
#include "explain/XmlWriter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "explain/Escape.h"

namespace {

// Names come from the program itself; this only guards against a slip in writing one.
[[maybe_unused]] bool IsName(std::string_view Name) {
  // A name must start with an ASCII letter or an underscore.
  auto Letter = [](char Each) {
    return (Each >= 'a' && Each <= 'z') || (Each >= 'A' && Each <= 'Z') || Each == '_';
  };
  // Any later byte may also be a digit, a hyphen, a dot or a colon.
  auto Other = [&Letter](char Each) {
    return Letter(Each) || (Each >= '0' && Each <= '9') || Each == '-' || Each == '.' ||
           Each == ':';
  };
  return !Name.empty() && Letter(Name.front()) && std::all_of(Name.begin(), Name.end(), Other);
}

} // namespace

XmlWriter::XmlWriter(ReportSink *Sink)
    : Sink(Sink), Out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

void XmlWriter::Open(std::string_view Name) {
  assert(IsName(Name));
  // Opening with no element open is allowed only once, for the root, so a document has a single
  // root element.
  assert(!Elements.empty() || !RootWritten);
  if (InStartTag)
    Out += ">\n";
  Out += '<';
  Out += Name;
  Elements.emplace_back(Name);
  // The attribute names are forgotten here, so the duplicate check covers only the start tag just
  // begun.
  Named.clear();
  InStartTag = true;
  RootWritten = true;
}

void XmlWriter::Attribute(std::string_view Name, std::string_view Value) {
  AttributeAsIs(Name, ForXml(Value));
}

void XmlWriter::Attribute(std::string_view Name, double Value) {
  AttributeAsIs(Name, Number(Value));
}

void XmlWriter::AttributeAsIs(std::string_view Name, std::string_view Escaped) {
  assert(InStartTag && IsName(Name));
  // Each attribute name appears once per start tag.
  assert(std::find(Named.begin(), Named.end(), Name) == Named.end());
  Named.emplace_back(Name);
  Out += ' ';
  Out += Name;
  Out += "=\"";
  Out += Escaped;
  Out += '"';
}

void XmlWriter::EndStartTag() {
  if (InStartTag)
    Out += '>';
  InStartTag = false;
}

void XmlWriter::Text(std::string_view Raw) {
  assert(!Elements.empty());
  // The start tag ends with '>' and no line break, so the text stays on its element's line.
  EndStartTag();
  Out += ForXml(Raw);
}

void XmlWriter::Close() {
  assert(!Elements.empty());
  // Nothing went inside, so the element closes as <Name .../>.
  if (InStartTag) {
    Out += "/>\n";
    InStartTag = false;
  } else {
    Out += "</";
    Out += Elements.back();
    Out += ">\n";
  }
  Elements.pop_back();
  // Pieces big enough that writing them costs little, small enough to hold.
  if (Sink != nullptr && Out.size() >= std::size_t{1} << 16) {
    Sink->Write(Out);
    Out.clear();
  }
}

std::string XmlWriter::Finish() {
  assert(Elements.empty() && RootWritten);
  if (Sink != nullptr) {
    Sink->Write(Out);
    Out.clear();
  }
  // With a sink, everything has been written out and cleared, so the result is empty.
  return std::move(Out);
}

std::string XmlWriter::Number(double Value) {
  assert(std::isfinite(Value));
  char Text[32];
  // Rounds to two decimals, so 3.14159 gives "3.14" and 2 gives "2.00".
  std::snprintf(Text, sizeof Text, "%.2f", Value);
  return Text;
}
