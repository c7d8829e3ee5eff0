// mabeluta-sim: runs the game headless on a virtual clock from a script.
#include <fstream>
#include <iostream>
#include <string>

#include "tools/sim/Scenario.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: mabeluta-sim [FILE]\n";
    return mabeluta::sim::kMalformed;
  }
  const std::string file = argc == 2 ? argv[1] : "-";
  if (file == "-") return mabeluta::sim::RunScenario(std::cin, std::cout, std::cerr);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "cannot open " << file << '\n';
    return mabeluta::sim::kMalformed;
  }
  return mabeluta::sim::RunScenario(in, std::cout, std::cerr);
}
