#include "services/local_clock.h"

#include "platform/local_time.h"

namespace yaro {

LocalTime localNow() {
  const std::tm tm = localTimeNow();
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday, tm.tm_hour, tm.tm_min};
}

}  // namespace yaro
