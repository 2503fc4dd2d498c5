#pragma once
// The local wall-clock time, read once per call (log lines, spoken times, pending ids).
#include <ctime>

namespace yaro {

std::tm localTimeNow();

}  // namespace yaro
