// Trigger lists: the custom trigger text parsed into the marked frames.
#include "tag/EngineConstants.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

Bool TriggerList::operator[](maxon::Int frame) const {
  // Binary search over the ascending frames; nothing outside the stored entries is read.
  if (frame < 0) return false;
  maxon::Int lo = 0;
  maxon::Int hi = frames_.GetCount();
  while (lo < hi) {
    const maxon::Int mid = lo + (hi - lo) / 2;
    const maxon::Int f = frames_[mid];
    if (f == frame) return true;
    if (f < frame) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return false;
}

Bool TriggerList::Build(const maxon::BaseArray<FrameNumber>& sorted) {
  frames_.Reset();
  ForgetSource();
  Bool complete = true;
  for (const FrameNumber& f : sorted) {
    // Negative frames mark nothing; repeats mark their frame once.
    if (f.frame < 0) continue;
    if (!frames_.IsEmpty() && frames_[frames_.GetCount() - 1] >= f.frame) continue;
    if (!frames_.Append(f.frame)) complete = false;
  }
  return complete;
}

Bool ParseTriggerText(const String& text, maxon::BaseArray<FrameNumber>& frames) {
  Bool complete = true;
  const auto take = [&frames, &complete](const String& token) {
    const Int32 v = token.ToInt();
    if (v != 0 || token == String("0")) {
      if (!frames.Append(FrameNumber(v))) complete = false;
    }
  };
  // Each token is copied out once between its commas; the text itself is never shortened, so
  // the whole parse is one walk over it.
  const String comma(",");
  Int32 start = 0;
  Int32 pos = -1;
  while (text.FindFirst(comma, &pos, start)) {
    take(text.SubStr(start, pos - start));
    start = pos + 1;
  }
  take(text.SubStr(start, -1));
  return complete;
}

Bool IsTriggerPlaceholder(const String& text) {
  // Made once: every step asks.
  static const String placeholder(engine::kTriggerPlaceholder);
  return text.IsEqualIgnoringCase(placeholder);
}

void BuildTriggerList(const String& text, TriggerList& list) {
  if (list.IsBuiltFrom(text)) return;
  maxon::BaseArray<FrameNumber> frames;
  Bool complete = ParseTriggerText(text, frames);
  maxon::BaseSort<FrameSort>().Sort(frames);
  list.Reset();
  if (!frames.IsEmpty() && !list.Build(frames)) complete = false;
  // A list short of a dropped frame is built again next time, when memory may suffice.
  if (complete) list.RememberSource(text);
}

void VorbinCamClass::CollectTriggers(BaseContainer* data) {
  GeData value;
  if (!data->GetParameter(DescID(JOLT_CUSTOM_TRIGGER), value)) return;
  const String text = value.GetString();
  const String placeholder(engine::kTriggerPlaceholder);
  if (text.IsEmpty()) {
    joltTriggers.Reset();
    data->SetParameter(DescID(JOLT_CUSTOM_TRIGGER), GeData(placeholder));
    return;
  }
  if (text == placeholder) {
    joltTriggers.Reset();
    return;
  }
  BuildTriggerList(text, joltTriggers);
}
