// Any bytes as a scenario script: the runner must answer 0, 1 or 2 and never crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tools/sim/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out, err;
  const int status = mabeluta::sim::RunScenario(in, out, err);
  if (status < 0 || status > 2) std::abort();
  return 0;
}
