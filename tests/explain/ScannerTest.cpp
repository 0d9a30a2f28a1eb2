// Places past the job's last read, where the scanner only counts lines on its quick way: the
// lone carriage return and the mark found there are placed on their true line and column,
// whatever the line ends (LF, CR LF) and wherever the reads and the words of eight bytes fall.
#include <gtest/gtest.h>

#include <string>

#include "ExplainInProcess.h"

namespace {

using namespace explain;

// The line and column of the byte at Offset, counted from the bytes themselves.
std::pair<std::int64_t, std::int64_t> LineAndColumn(const std::string &Bytes, std::size_t Offset) {
  std::int64_t Line = 1;
  std::size_t LineStart = 0;
  for (std::size_t Index = 0; Index < Offset; ++Index)
    if (Bytes[Index] == '\n') {
      ++Line;
      LineStart = Index + 1;
    }
  return {Line, static_cast<std::int64_t>(Offset - LineStart) + 1};
}

const Diagnostic *OfKind(const Explanation &Explained, Kind Which) {
  for (const Diagnostic &Item : Explained.Diagnostics)
    if (Item.Which == Which)
      return &Item;
  return nullptr;
}

TEST(ExplainScanner, PlacesPastTheJobsLastReadAreTrue) {
  const std::string Head = "1\n0 0 1 1\n";
  const struct {
    const char *Name;
    std::string Line; // repeated after the job's rectangle
    int Lines;
    std::string End; // after them: a lone carriage return, then the mark
  } Cases[] = {
      {"line feeds", "1 2 3 4\n", 30000, "7 \r 8\n1 2 3 4\n1 2 3 4\n\x1a 9"},
      {"CR LF line ends", "1 2 3 4\r\n", 30000, "7 \r 8\r\n1 2 3 4\r\n1 2 3 4\r\n\x1a 9"},
      {"short lines", "1\n", 70001, "x\r1\n1\n1\n1\n1\n1\n\x1a"},
      {"CR LF lines of every length", "1 22 333\r\n4444\r\n55555 6\n", 9001,
       "\r\r\r\n\r1" + std::string(40, ' ') + "\x1a"},
      {"a long line", std::string(70000, ' ') + "\n", 3, " \r" + std::string(70000, ' ') + "\x1a"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::string Bytes = Head;
    for (int Index = 0; Index < Case.Lines; ++Index)
      Bytes += Case.Line;
    const std::size_t Tail = Bytes.size();
    Bytes += Case.End;
    const Explanation Explained = ExplainBytes(Bytes);
    const Diagnostic *Lone = OfKind(Explained, Kind::LoneCarriageReturn);
    ASSERT_NE(Lone, nullptr);
    const std::size_t Return = Bytes.find('\r', Tail);
    EXPECT_EQ(Lone->At.Offset, Return);
    EXPECT_EQ(std::make_pair(Lone->At.Line, Lone->At.Column), LineAndColumn(Bytes, Return));
    const std::size_t Mark = Bytes.find('\x1a', Tail);
    EXPECT_EQ(Explained.Whole.Found.MarkAt.Offset, Mark);
    EXPECT_EQ(
        std::make_pair(Explained.Whole.Found.MarkAt.Line, Explained.Whole.Found.MarkAt.Column),
        LineAndColumn(Bytes, Mark));
  }
}

} // namespace
