// What vchost prints: camera rows, values and containers as text, and the status bar line.
#pragma once

#include <ostream>
#include <string>

#include "hostsdk/c4d.h"

namespace vchost {

// One row of camera output; the CSV header and row text.
struct CameraRow {
  std::string camera;
  Int32 frame = 0;
  Vector position;
  Vector rotationDeg;
  Float focal = 0.0;
  Float focus = 0.0;
};
const char* CsvHeader();
std::string CsvLine(const CameraRow& row);

// The host's status bar as a person sees it: on a terminal one progress line redrawn in place,
// elsewhere the values one after another on one line. A value equal to the last is not drawn
// again; End closes the line before anything else is printed.
class StatusLine {
 public:
  StatusLine(std::ostream& out, Bool terminal) : out_(out), tty_(terminal) {}
  void Value(Int32 percent);
  // The host cleared the bar.
  void Clear();
  void End();

 private:
  std::ostream& out_;
  Bool tty_;
  Bool open_ = false;
  Int32 last_ = -1;
};

// A container as the dump prints it: one line per entry (ID, type, value), nested containers indented.
// links name objects of doc (may be null).
std::string FormatContainer(const BaseContainer& bc, BaseDocument* doc, int indent = 2);
// The same, written straight to out: a large container's dump is never held whole.
void WriteContainer(std::ostream& out, const BaseContainer& bc, BaseDocument* doc, int indent = 2);

// One value as the dump shows it; links name objects of doc (may be null).
std::string ValueText(const GeData& d, BaseDocument* doc);
// Shortest text that reads back as the same double.
std::string Num(Float v);
// A text in double quotes, its quotes and line breaks escaped.
std::string Quote(const std::string& s);
std::string VecText(const Vector& v);

}  // namespace vchost
