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

void TriggerList::Build(const maxon::BaseArray<FrameNumber>& sorted) {
  frames_.Reset();
  for (const FrameNumber& f : sorted) {
    // Negative frames mark nothing; repeats mark their frame once.
    if (f.frame < 0) continue;
    if (!frames_.IsEmpty() && frames_[frames_.GetCount() - 1] >= f.frame) continue;
    frames_.Append(f.frame);
  }
}

void ParseTriggerText(const String& text, maxon::BaseArray<FrameNumber>& frames) {
  const auto take = [&frames](const String& token) {
    const Int32 v = token.ToInt();
    if (v != 0 || token == String("0")) frames.Append(FrameNumber(v));
  };
  // Tokens are cut off the front of a working copy, one comma at a time.
  String work = text;
  Int32 pos = -1;
  work.FindFirst(String(","), &pos);
  while (pos != -1) {
    const String token = work.Left(pos);
    work.Delete(0, pos + 1);
    take(token);
    work.FindFirst(String(","), &pos);
  }
  take(work);
}

void BuildTriggerList(const String& text, TriggerList& list) {
  maxon::BaseArray<FrameNumber> frames;
  ParseTriggerText(text, frames);
  maxon::BaseSort<FrameSort>().Sort(frames);
  list.Reset();
  if (frames.IsEmpty()) return;
  list.Build(frames);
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
