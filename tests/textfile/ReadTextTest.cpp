#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fuzz/ReferenceModel.h"
#include "support/FakeHost.h"
#include "support/JobRunner.h"
#include "textfile/TextFile.h"
#include "textfile/TokenSamples.h"

namespace {

// Opens a file holding Bytes through the double, ready for reading.
class ReadText : public ::testing::Test {
protected:
  FakeHost Fake;
  TextFile File{};

  void Open(const std::string &Bytes) {
    ResetTextFileState();
    Fake.Files["in"] = Bytes;
    BindName(File, "in");
    OpenForReading(File);
    ASSERT_EQ(IoStatus, 0);
  }

  std::vector<std::int32_t> ReadNumbers(int Count) {
    std::vector<std::int32_t> Values;
    Values.reserve(static_cast<std::size_t>(Count));
    for (int Index = 0; Index < Count; ++Index)
      Values.push_back(ReadNumber(File));
    return Values;
  }
};

using Numbers = std::vector<std::int32_t>;

TEST_F(ReadText, AnyByteUpTo32Separates) {
  Open(std::string("\t 1\f2\0"
                   "3\x01\x1F"
                   "4\r\n5  ",
                   15));
  EXPECT_EQ(ReadNumbers(6), (Numbers{1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(IoStatus, 0);
}

TEST_F(ReadText, MissingNumbersReadAsZeroWithoutError) {
  for (const char *Bytes : {"", "   \r\n\r\n\t", "7"}) {
    Open(Bytes);
    Numbers Got = ReadNumbers(3);
    EXPECT_EQ(Got[1], 0) << "file \"" << Bytes << "\"";
    EXPECT_EQ(Got[2], 0);
    EXPECT_EQ(IoStatus, 0);
  }
}

TEST_F(ReadText, LongRunIsCutIntoTokensOf32Bytes) {
  Open(std::string(32, '0') + "12345678 9\n");
  EXPECT_EQ(ReadNumbers(3), (Numbers{0, 12345678, 9}));
  EXPECT_EQ(IoStatus, 0);
}

TEST_F(ReadText, RestOfLongRunIsDiscardedBySkipLine) {
  Open(std::string(32, '1').replace(0, 31, 31, '0') + "999\n42\n");
  EXPECT_EQ(ReadNumber(File), 1);
  SkipLine(File);
  EXPECT_EQ(ReadNumber(File), 42);
}

TEST_F(ReadText, SkipLineEndsOnlyAtLineFeed) {
  struct LineCase {
    const char *Bytes;
    std::int32_t AfterSkip;
  } Cases[] = {
      {"1 2 3\n4", 4},   {"1 2 3\r\n4", 4},
      {"1\r2\r3\r4", 0}, // a carriage return alone ends no line: the skip eats the rest
      {"1 2", 0},        {"1\n\n5", 5}, // blank lines are separators to the next ReadNumber
  };
  for (const LineCase &Case : Cases) {
    Open(Case.Bytes);
    EXPECT_EQ(ReadNumber(File), 1);
    SkipLine(File);
    EXPECT_EQ(ReadNumber(File), Case.AfterSkip) << "file \"" << Case.Bytes << "\"";
  }
}

TEST_F(ReadText, SkipLineAfterTokenStillSeesItsLineFeed) {
  Open("5\n6\n");
  EXPECT_EQ(ReadNumber(File), 5);
  SkipLine(File);
  EXPECT_EQ(ReadNumber(File), 6);
}

TEST_F(ReadText, CtrlZEndsTheFileForGood) {
  Open("1 2\x1A"
       "3 4\n5");
  EXPECT_EQ(ReadNumbers(4), (Numbers{1, 2, 0, 0}));
  int ReadsAtEnd = Fake.CountOf(HostCall::ReadBytes);
  SkipLine(File);
  EXPECT_EQ(ReadNumber(File), 0);
  EXPECT_EQ(Fake.CountOf(HostCall::ReadBytes), ReadsAtEnd) << "the end once met is kept";
  EXPECT_EQ(IoStatus, 0);
}

TEST_F(ReadText, CtrlZEndsATokenToo) {
  Open("12\x1A"
       "34");
  EXPECT_EQ(ReadNumbers(2), (Numbers{12, 0}));
}

TEST_F(ReadText, ReadsTheHostIn128ByteBlocks) {
  std::string Bytes;
  while (Bytes.size() < 300)
    Bytes += "1234567 ";
  Open(Bytes);
  while (SkipSeparators(File))
    ReadNumber(File);
  // ceil(304 / 128) reads with data, then one that finds the end; never again after it.
  EXPECT_EQ(Fake.CountOf(HostCall::ReadBytes), 4);
  EXPECT_EQ(ReadNumber(File), 0);
  EXPECT_EQ(Fake.CountOf(HostCall::ReadBytes), 4);
}

TEST_F(ReadText, ShortReadsFromTheHostAreJoinedIntoTokens) {
  Fake.ReadLimit = 1;
  Open("123 -45\n$FF");
  EXPECT_EQ(ReadNumbers(3), (Numbers{123, -45, 255}));
}

TEST_F(ReadText, FailedReadGivesAnEndThatDoesNotLast) {
  Fake.Faults = {{HostCall::ReadBytes, 1, 5}};
  Open("77 88");
  EXPECT_EQ(ReadNumber(File), 0);
  EXPECT_EQ(IoStatus, 5);
  EXPECT_EQ(ReadNumber(File), 77) << "the next read tries the file again";
  EXPECT_EQ(ReadNumber(File), 88);
  EXPECT_EQ(IoStatus, 5) << "a success never clears the status";
}

TEST_F(ReadText, FailedReadMidTokenEndsTheToken) {
  Fake.ReadLimit = 2;
  Fake.Faults = {{HostCall::ReadBytes, 2, 9}};
  Open("1234");
  EXPECT_EQ(ReadNumber(File), 12);
  EXPECT_EQ(IoStatus, 9);
  EXPECT_EQ(ReadNumber(File), 34);
}

TEST_F(ReadText, InvalidTokenSets106AndReadingGoesOn) {
  Open("12x 34\n");
  ReadNumber(File);
  EXPECT_EQ(IoStatus, InvalidNumberError);
  EXPECT_EQ(ReadNumber(File), 34);
}

// What one way of reading made of a file: each number's value, the failure recorded after it
// and the offset it left, the tokens where they were kept, and the host's reads.
struct ReadingTrace {
  std::vector<std::int32_t> Values;
  std::vector<std::int32_t> Failures;
  std::vector<std::int64_t> Offsets;
  std::vector<std::string> Tokens;
  std::vector<std::int64_t> Starts;
  int Reads = 0;
};

// A number, the rest of its line skipped, then three numbers: read by value alone, as the job
// reads, or with each token, as the explainer reads. A host double of its own for each reading,
// since the double's log of calls grows with every read.
ReadingTrace ReadFourNumbers(const std::string &Bytes, std::int32_t ReadLimit,
                             const std::vector<HostFault> &Faults, bool WithTokens) {
  FakeHost Fake;
  Fake.ReadLimit = ReadLimit;
  Fake.Faults = Faults;
  Fake.Files["in"] = Bytes;
  ResetTextFileState();
  TextFile File{};
  BindName(File, "in");
  OpenForReading(File);
  ReadingTrace Trace;
  for (int Step = 0; Step < 4; ++Step) {
    if (Step == 1)
      SkipLine(File);
    if (WithTokens) {
      TokenRead Token{};
      Trace.Values.push_back(ReadNumber(File, Token));
      Trace.Tokens.emplace_back(Token.Bytes, static_cast<std::size_t>(Token.Length));
      Trace.Starts.push_back(Token.Start);
    } else {
      Trace.Values.push_back(ReadNumber(File));
    }
    Trace.Failures.push_back(IoStatus);
    Trace.Offsets.push_back(ReadOffset(File));
  }
  Trace.Reads = Fake.CountOf(HostCall::ReadBytes);
  return Trace;
}

// Each token of the table, random ones and runs longer than a token, at every place from the
// buffer's start and from well inside it to past its end, through reads of every size, read
// both ways: the values and failures are the reference model's, the value alone moves through
// the file and asks the host as the token path does, and the token path keeps the token whole.
// Where the second read fails, a token across the buffer's end ends there, both ways alike.
TEST(ReadNumber, ReadsAlikeWithAndWithoutTheTokenWhereverTheTokenStands) {
  std::vector<std::string> Tokens;
  for (const samples::TokenCase &Case : samples::TokenCases)
    if (*Case.Token != '\0')
      Tokens.emplace_back(Case.Token);
  std::mt19937 Random(20240613);
  while (Tokens.size() < 300)
    if (std::string Token = samples::RandomToken(Random); !Token.empty())
      Tokens.push_back(Token);
  Tokens.push_back(std::string(40, '7'));
  Tokens.push_back("$" + std::string(34, '0') + "1F");

  std::vector<std::int32_t> Pads = {0, 1, 2, 3};
  for (std::int32_t Pad = TextBufferSize - 16; Pad <= TextBufferSize + 1; ++Pad)
    Pads.push_back(Pad);
  // Reads of a byte each put every token across a buffer's end, wherever it stands.
  const struct {
    std::int32_t ReadLimit;
    std::vector<std::int32_t> Pads;
    std::vector<HostFault> Faults;
  } Ways[] = {{TextBufferSize, Pads, {}},
              {13, Pads, {}},
              {1, {0}, {}},
              {TextBufferSize, Pads, {{HostCall::ReadBytes, 2, 9}}}};
  for (const std::string &Token : Tokens)
    for (const auto &[ReadLimit, Placed, Faults] : Ways)
      for (std::int32_t Pad : Placed) {
        std::string Bytes(static_cast<std::size_t>(Pad), ' ');
        Bytes.append(Token).append("\n-5 ").append(Token).append("\x1A 123456789 987654321");
        const std::string Shown = "token \"" + Token + "\" after " + std::to_string(Pad) +
                                  " blanks, reads of " + std::to_string(ReadLimit) +
                                  (Faults.empty() ? "" : ", the second failing");
        const ReadingTrace ByValue = ReadFourNumbers(Bytes, ReadLimit, Faults, false);
        const ReadingTrace ByToken = ReadFourNumbers(Bytes, ReadLimit, Faults, true);
        ASSERT_EQ(ByValue.Values, ByToken.Values) << Shown;
        ASSERT_EQ(ByValue.Failures, ByToken.Failures) << Shown;
        ASSERT_EQ(ByValue.Offsets, ByToken.Offsets) << Shown;
        ASSERT_EQ(ByValue.Reads, ByToken.Reads) << Shown;
        if (!Faults.empty())
          continue;

        reference::Reader Model(Bytes);
        std::vector<std::int32_t> Values;
        std::vector<std::int32_t> Failures;
        std::int32_t Failure = 0;
        for (int Step = 0; Step < 4; ++Step) {
          if (Step == 1)
            Model.SkipLine();
          const std::optional<std::int32_t> Value = Model.Number();
          Failure = Value ? Failure : InvalidNumberError;
          Values.push_back(Value.value_or(0));
          Failures.push_back(Failure);
        }

        ASSERT_EQ(ByValue.Values, Values) << Shown;
        ASSERT_EQ(ByValue.Failures, Failures) << Shown;
        ASSERT_EQ(ByToken.Tokens[0], Token.substr(0, MaxTokenLength)) << Shown;
        ASSERT_EQ(ByToken.Starts[0], Pad) << Shown;
      }
}

TEST_F(ReadText, MissingFileLeavesTheHostCodeAndAClosedFile) {
  ResetTextFileState();
  BindName(File, "absent");
  OpenForReading(File);
  EXPECT_EQ(IoStatus, 2);
  EXPECT_EQ(File.Mode, FileMode::Closed);
  EXPECT_EQ(ReadNumber(File), 0);
}

TEST_F(ReadText, CloseReleasesTheHandleAndReportsItsFailure) {
  Fake.Faults = {{HostCall::ReleaseFile, 1, 300}};
  Open("1");
  CloseText(File);
  EXPECT_EQ(File.Mode, FileMode::Closed);
  EXPECT_EQ(IoStatus, 300);
}

} // namespace
