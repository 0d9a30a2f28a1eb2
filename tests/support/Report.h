// The stop report as it reaches standard output, read and written the one way every test does:
// "Runtime error NNN at XXXXXXXX", a NUL, CR LF; 32 bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace report {

constexpr std::size_t Size = 32;
constexpr std::size_t AddressAt = 21;
constexpr std::size_t AddressDigits = 8;

struct StopReport {
  int Number;
  std::string Address; // the eight digits
};

// The bytes of the report a stop with Number and these address digits writes.
inline std::string Format(int Number, std::string_view Address) {
  std::string Field = std::to_string(Number);
  std::string Bytes = "Runtime error " +
                      std::string(3 - std::min<std::size_t>(3, Field.size()), ' ') + Field +
                      " at " + std::string(Address);
  Bytes.push_back('\0');
  return Bytes + "\r\n";
}

// The number and address of Output when it is exactly one well-formed report.
inline std::optional<StopReport> Parse(std::string_view Output) {
  if (Output.size() != Size || Output.substr(0, 14) != "Runtime error " ||
      Output.substr(17, 4) != " at " || Output.substr(29) != std::string_view("\0\r\n", 3))
    return std::nullopt;
  int Number = 0;
  bool Digits = false;
  for (char Byte : Output.substr(14, 3)) {
    if (Byte == ' ' && !Digits)
      continue;
    if (Byte < '0' || Byte > '9')
      return std::nullopt;
    Number = Number * 10 + (Byte - '0');
    Digits = true;
  }
  std::string_view Address = Output.substr(AddressAt, AddressDigits);
  for (char Byte : Address)
    if (!((Byte >= '0' && Byte <= '9') || (Byte >= 'A' && Byte <= 'F')))
      return std::nullopt;
  if (!Digits)
    return std::nullopt;
  return StopReport{Number, std::string(Address)};
}

} // namespace report
