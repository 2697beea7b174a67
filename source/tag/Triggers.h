// Custom jolt trigger frames: the parsed text and the list the jolt step reads.
//
// The trigger text is frame numbers separated by commas ("12,40,96"). The jolt step asks,
// once per step, whether the current frame is marked. The list stands for a per-frame flag
// array of (largest frame + 1) entries but stores only the marked frames, ascending: a text
// such as "12,2000000000" costs two entries, not two gigabytes, and frame 2000000000 still
// fires. Memory follows the number of distinct marked frames, which the text length bounds.
//
// The list also remembers the text it was last built from, so asking again for an unchanged
// text (the step does, every frame, while a text marks nothing) costs a comparison, not a parse.
#pragma once

#include <utility>

#include "hostsdk/c4d.h"

// One signed trigger frame as parsed from the text.
class FrameNumber : public BaseData {
 public:
  FrameNumber() {}  // leaves frame unset: the parser sets it before use
  explicit FrameNumber(Int32 f) : frame(f) {}
  FrameNumber(const FrameNumber& b) : BaseData(), frame(b.frame) {}
  FrameNumber(FrameNumber&& b) noexcept : BaseData(), frame(b.frame) {}
  FrameNumber& operator=(const FrameNumber& b) {
    frame = b.frame;
    return *this;
  }
  FrameNumber& operator=(FrameNumber&& b) noexcept {
    frame = b.frame;
    return *this;
  }
  ~FrameNumber() override = default;

  Int32 frame;
};

// Ascending order of frames for maxon::BaseSort; equal frames are interchangeable.
class FrameSort {
 public:
  static Bool LessThan(FrameNumber a, FrameNumber b) {
    if (a.frame == b.frame) return false;
    return a.frame < b.frame;
  }
};

// The marked frames, read like a Bool array indexed by frame.
class TriggerList {
 public:
  TriggerList() = default;
  TriggerList(const TriggerList&) = delete;
  TriggerList& operator=(const TriggerList&) = delete;

  // Entries of the flag array this stands for: largest marked frame + 1; 0 when empty.
  maxon::Int GetCount() const {
    return frames_.IsEmpty() ? 0 : static_cast<maxon::Int>(frames_[frames_.GetCount() - 1]) + 1;
  }
  Bool IsEmpty() const { return frames_.IsEmpty(); }
  // True when `frame` is marked; false for any frame outside 0..GetCount()-1.
  Bool operator[](maxon::Int frame) const;
  // Marked frames stored (what the memory follows).
  maxon::Int GetMarkedCount() const { return frames_.GetCount(); }

  // Empties the list and frees its memory; the remembered text is forgotten.
  void Reset() {
    frames_.Reset();
    ForgetSource();
  }
  void Flush() {
    frames_.Flush();
    ForgetSource();
  }

  // Replaces the contents with the frames of `sorted` (ascending) that are 0 or more. A frame
  // whose append fails for lack of memory is dropped without a report: it marks nothing.
  // False when a frame was dropped so.
  Bool Build(const maxon::BaseArray<FrameNumber>& sorted);

  // True when the list holds exactly what `text` gives: it was last built from that text and
  // no frame of it was dropped for lack of memory.
  Bool IsBuiltFrom(const String& text) const { return hasSource_ && source_ == text; }
  void RememberSource(const String& text) {
    source_ = text;
    hasSource_ = true;
  }
  // Replaces the contents with b's; false (empty) when memory runs out.
  Bool CopyFrom(const TriggerList& b) {
    if (!frames_.CopyFrom(b.frames_)) {
      Reset();
      return false;
    }
    source_ = b.source_;
    hasSource_ = b.hasSource_;
    return true;
  }
  // Exchanges the contents with b; never fails.
  void Swap(TriggerList& b) {
    frames_.Swap(b.frames_);
    std::swap(source_, b.source_);
    std::swap(hasSource_, b.hasSource_);
  }

 private:
  void ForgetSource() {
    source_ = String();
    hasSource_ = false;
  }

  maxon::BaseArray<Int32> frames_;  // ascending, distinct, >= 0
  String source_;                   // the text of the last complete build
  Bool hasSource_ = false;
};

// Appends the frames of `text` in text order: each comma-separated token that String::ToInt
// turns into a value other than 0, or that is exactly "0". Other tokens are skipped; a failed
// append is dropped (and the answer is false). The placeholder text holds no frame. Does not
// sort. One pass over the text: time follows its length.
Bool ParseTriggerText(const String& text, maxon::BaseArray<FrameNumber>& frames);

// True for the trigger field's placeholder text in any letter case: it holds no frame.
Bool IsTriggerPlaceholder(const String& text);

// Parses, sorts with FrameSort and rebuilds `list`; an empty list for a text without frames.
// A list already built from the same text is left as it is.
void BuildTriggerList(const String& text, TriggerList& list);
