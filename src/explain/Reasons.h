// Why a token the job reads as one number is not a valid number, for people. Whether it is one,
// and where it goes wrong, the text file has said already (ConvertToken, once, as the job read
// it); this only puts it in words. Part of deciding.
#pragma once

#include <cstdint>
#include <optional>

#include "explain/Collect.h"
#include "explain/Model.h"

struct MalformedReason {
  Message Reason;              // "'3.5' is not a valid number: ..."; the token's bytes raw
  std::optional<Message> Help; // what to do about it, where that is plain
  std::optional<FixIt> Fix;    // the fix to try, where there is one
};

MalformedReason WhyMalformed(const MalformedFact &Malformed);
