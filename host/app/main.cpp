// vchost: the headless host program. See session.h and `vchost --help`.
#include <iostream>

#include "command_line.h"
#include "session.h"

int main(int argc, char** argv) {
  vchost::Options opt;
  std::string error;
  if (!vchost::ParseArgs(argc, argv, &opt, &error)) {
    std::cerr << "vchost: " << error << "\n";
    return vchost::kExitUsage;
  }
  if (opt.command == "help") {
    std::cout << vchost::HelpText();
    return vchost::kExitOk;
  }
  return vchost::RunSession(opt);
}
