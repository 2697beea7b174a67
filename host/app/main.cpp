// vchost: the headless host program. See session.h and `vchost --help`.
#include <csignal>
#include <iostream>
#include <new>

#include "command_line.h"
#include "session.h"

int main(int argc, char** argv) {
  // A closed output pipe must not kill the run before the --csv file is written; writes then just fail.
  std::signal(SIGPIPE, SIG_IGN);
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
  try {
    return vchost::RunSession(opt);
  } catch (const std::bad_alloc&) {
    std::cerr << "vchost: out of memory\n";
    return vchost::kExitUsage;
  }
}
