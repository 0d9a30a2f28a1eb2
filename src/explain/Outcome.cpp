// What the job would do with the file, decided from the facts of its reading: the stop or the
// result, the exact area, and what is said of the file as a whole.
#include "common/JobFiles.h"
#include "explain/Decide.h"

namespace {

void DecideStop(const Facts &Found, Outcome &Out) {
  Out.Stops = true;
  Out.StopCode = Found.StopCode;
  Out.StopNumber = Found.StopCode & 0xFF;
  Out.StopCheck = Found.StopCheck;
  Out.StopRectangle = Found.StopRectangle;
  Out.StopAt = Found.FailureAt;
  // Of a statement's malformed numbers, the first in the line is the one to mend first.
  if (Found.StopCode == InvalidNumberError && !Found.Malformed.empty()) {
    Out.StopAt = Found.Malformed.front().Token.At;
    Out.StopToken = Found.Malformed.front().Token.Token();
  } else if (Found.StopCode != CapacityError) {
    Out.HostMessage = Found.StopWords;
  }
}

// Only a certain refusal of the result file is the job's stop; an uncertain one is said in a
// note.
void DecideResultFile(const Facts &Found, Outcome &Out) {
  Out.ResultFile = {Found.ResultChecked, Found.ResultCertain, {}};
  if (Found.ResultChecked && !Found.ResultCertain)
    Out.ResultFile.Why = Say(Text::ResultFileUncertain, ResultFileName);
  if (Found.Stops || Found.ResultCode == 0 || !Found.ResultCertain)
    return;
  Out.Stops = true;
  Out.StopCode = Found.ResultCode;
  Out.StopNumber = Found.ResultCode & 0xFF;
  Out.StopCheck = Check::Create;
  Out.HostMessage = Found.ResultWords;
}

Message StopHeadline(const Outcome &Out) {
  const Message Check = CheckTitle(Out.StopCheck, Out.StopRectangle);
  Message Line = Out.StopAt.Line > 0 ? Say(Text::HeadlineStopAt, Out.StopNumber, Check,
                                           Out.StopAt.Line, Out.StopAt.Column)
                                     : Say(Text::HeadlineStop, Out.StopNumber, Check);
  if (Out.StopCode == InvalidNumberError)
    return Say(Text::HeadlineMalformed, Line, Out.StopToken);
  if (!Out.HostMessage.empty())
    return Say(Text::HeadlineHostError, Line, Out.HostMessage, Out.StopCode);
  return Line;
}

Message AreaLine(const Outcome &Out) {
  if (!Out.AreaComputed)
    return Say(Text::AreaNone);
  if (Out.Stops)
    return Say(Text::AreaNotWritten, Out.ExactArea);
  return Say(Text::AreaWritten, Out.ExactArea, static_cast<std::uint32_t>(Out.ExactArea), AreaBits);
}

} // namespace

Outcome DecideOutcome(const Facts &Found) {
  Outcome Out;
  Out.Count = Found.Count;
  Out.RectangleCount = Found.Rectangles.size();
  Out.BytesRead = Found.BytesRead;
  Out.ReadToEnd = Found.ReadToEnd;
  if (Found.Stops) {
    DecideStop(Found, Out);
  } else {
    Out.ExactArea = ExactUnionArea(Found.Rectangles);
    Out.AreaComputed = true;
  }
  DecideResultFile(Found, Out);
  Out.Errors = Out.Stops ? 1 : 0;
  if (Out.Stops)
    Out.Headline = StopHeadline(Out);
  Out.AreaLine = AreaLine(Out);
  if (Out.ResultFile.Why)
    Out.FileNotes.push_back(*Out.ResultFile.Why);
  if (!Out.Stops && !Out.ReadToEnd)
    Out.FileNotes.push_back(Say(Text::NotReadPast));
  Out.KnownOnlyByWriting = Say(Text::KnownOnlyByWriting);
  return Out;
}
