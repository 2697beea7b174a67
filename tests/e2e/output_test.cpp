// What vchost prints: the status bar line, camera rows and the container dump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "output.h"

namespace vchost {
namespace {

TEST(StatusLine, DrawsOneLineAndClosesItBeforeOtherOutput) {
  std::ostringstream plain;
  StatusLine s(plain, false);
  // Five values give four percentages in the expected text: a value equal to the one just drawn
  // adds nothing.
  for (Int32 v : {0, 10, 10, 50, 100}) s.Value(v);
  s.Clear();
  s.Value(7);
  s.End();
  // Ending twice is allowed: the second call finds no open line, so the text has a single newline
  // after 7%.
  s.End();
  EXPECT_EQ(plain.str(), "[status] 0% 10% 50% 100%\n[status] cleared\n[status] 7%\n");

  std::ostringstream tty;
  StatusLine t(tty, true);
  t.Value(50);
  // The bar has 20 cells, so 50 fills ten; 140 is held at twenty while its number stays uncapped.
  t.Value(140);  // drawn as full, the number as given
  t.End();
  EXPECT_EQ(tty.str(), "\r[status] [##########..........] 50%\r[status] [####################] 140%\n");
}

TEST(CameraRows, PrintEachValueInTheShortestTextThatReadsBackExactly) {
  CameraRow r;
  r.camera = "Cam";
  r.frame = -3;
  r.position = Vector(1.0, -0.0, 1e6);
  r.rotationDeg = Vector(-90.0, 0.1 + 0.2, 1.0 / 3.0);
  r.focal = 1e-7;  // six decimals would print 0.000000
  r.focus = 2000.125;
  const std::string line = CsvLine(r);
  EXPECT_EQ(line.substr(0, 17), "Cam,-3,1,0,1e+06,") << line;  // -0 prints as 0
  std::vector<std::string> cells;
  std::stringstream in(line);
  for (std::string c; std::getline(in, c, ',');) cells.push_back(c);
  // Camera and frame, three cells each for position and rotation, then focal and focus.
  ASSERT_EQ(cells.size(), 10u) << line;
  const Float want[] = {1.0, 0.0, 1e6, -90.0, 0.1 + 0.2, 1.0 / 3.0, 1e-7, 2000.125};
  // Exact equality, not nearness: 0.1 + 0.2 differs from 0.3 in its last bits, so a shortened text
  // would fail here.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(std::strtod(cells[i + 2].c_str(), nullptr), want[i]) << cells[i + 2];

  r.camera = "A, \"B\"";
  // The comma forces quotes around the name and doubles those inside; the final "-" begins frame
  // -3.
  EXPECT_EQ(CsvLine(r).substr(0, 12), "\"A, \"\"B\"\"\",-");
}

TEST(ContainerDump, ListsEveryEntryWithTypeAndValueNestedIndented) {
  BaseContainer inner(4);
  // A real line break, which the dump must print as \n to keep the entry on one line.
  inner.SetString(1, "x\ny");
  BaseContainer bc;
  bc.SetInt32(-7, 3);
  bc.SetFloat(2, 0.1);
  bc.SetVector(3, Vector(1, 2, 3));
  bc.SetTime(4, BaseTime(1, 3));
  bc.SetContainer(5, inner);
  bc.SetData(6, GeData());
  bc.SetLink(8, nullptr);
  EXPECT_EQ(FormatContainer(bc, nullptr),
            "  -7          Int32      3\n"
            "  2           Float      0.1\n"
            "  3           Vector     (1, 2, 3)\n"
            "  4           Time       1/3 s\n"
            "  5           Container  1 entries\n"
            "    1           String     \"x\\ny\"\n"
            "  6           None       -\n"
            "  8           Link       no link\n");
}

}  // namespace
}  // namespace vchost
