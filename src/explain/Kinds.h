// The kinds of diagnostic: one table names each, gives its severity and says in one line what
// it is about, for the reports, -Wno-KIND, the usage text and the manual alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class Kind : std::uint8_t {
  LoneCarriageReturn,
  ExtraNumbers,
  UnreadRectangles,
  CountNotPositive,
  MissingNumbers,
  SplitToken,
  EndOfFileMark,
  NegativeHexadecimal,
  ReversedCorners,
  EmptyRectangle,
  AreaWraps,
  MalformedNumber,
  Capacity,
  HostError,
};

enum class Severity : std::uint8_t { Warning, Error };

struct KindInfo {
  Kind Which;
  const char *Name; // in brackets after a diagnostic, and after -Wno- for a warning
  Severity Level;
  const char *Description;
};

constexpr std::size_t KindCount = 14;

// In the order of the enumeration: Info(Which) indexes it.
const std::array<KindInfo, KindCount> &KindTable();
const KindInfo &Info(Kind Which);
inline const char *KindName(Kind Which) { return Info(Which).Name; }
inline bool IsError(Kind Which) { return Info(Which).Level == Severity::Error; }

// The warning kind of that name; none for an error's name, which cannot be left out.
std::optional<Kind> WarningNamed(std::string_view Name);
// The warning kinds' names, separated by ", ", for a message that lists them.
std::string WarningNames();
