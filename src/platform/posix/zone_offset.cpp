// The tz database's compiled files (TZif, RFC 8536): the transitions they list, and the POSIX
// rule in their footer for the years after the last one.
#include "platform/zone_offset.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace yaro::platform {
namespace {

constexpr const char* kZoneRoot = "/usr/share/zoneinfo/";
constexpr std::size_t kMaxZoneFile = 1 << 20;
constexpr std::size_t kMaxKeptZones = 256;

// "M4.5.5/0": month, week (5 = last), weekday, and the local time of the change in seconds.
struct ChangeRule {
  int month = 0;
  int week = 0;
  int weekday = 0;
  std::int64_t at = 7200;
};

struct Footer {
  bool present = false;
  std::int64_t standard = 0;  // seconds east of UTC
  bool hasDst = false;
  std::int64_t daylight = 0;
  ChangeRule start;
  ChangeRule end;
};

struct Zone {
  std::vector<std::int64_t> times;      // transitions, UTC seconds
  std::vector<std::int64_t> offsetsAt;  // the offset in force from each transition
  std::int64_t before = 0;              // the offset before the first transition
  Footer footer;
};

std::int64_t bigEndian(const std::string& b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  if (bytes == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return static_cast<std::int64_t>(v);
}

// "-2", "+05:30", "3": hours[:minutes[:seconds]] as seconds.
bool readClock(const std::string& s, std::size_t& i, std::int64_t& out) {
  int sign = 1;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
  std::int64_t parts[3] = {0, 0, 0};
  for (int p = 0; p < 3; ++p) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return p > 0;
    std::int64_t v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
    parts[p] = v;
    out = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
    if (i >= s.size() || s[i] != ':') return true;
    ++i;
  }
  return true;
}

bool skipName(const std::string& s, std::size_t& i) {
  if (i < s.size() && s[i] == '<') {
    const auto close = s.find('>', i);
    if (close == std::string::npos) return false;
    i = close + 1;
    return true;
  }
  const std::size_t start = i;
  while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) ++i;
  return i > start;
}

bool readRule(const std::string& s, std::size_t& i, ChangeRule& r) {
  if (i >= s.size() || s[i] != 'M') return false;  // Julian-day forms are not used by zones
  ++i;
  std::int64_t m = 0, w = 0, d = 0;
  if (!readClock(s, i, m) || i >= s.size() || s[i++] != '.') return false;
  if (!readClock(s, i, w) || i >= s.size() || s[i++] != '.') return false;
  if (!readClock(s, i, d)) return false;
  r.month = static_cast<int>(m / 3600), r.week = static_cast<int>(w / 3600);
  r.weekday = static_cast<int>(d / 3600);
  if (i < s.size() && s[i] == '/') {
    ++i;
    if (!readClock(s, i, r.at)) return false;
  }
  return r.month >= 1 && r.month <= 12 && r.week >= 1 && r.week <= 5;
}

Footer readFooter(const std::string& tz) {
  Footer f;
  std::size_t i = 0;
  std::int64_t west = 0;
  if (!skipName(tz, i) || !readClock(tz, i, west)) return f;
  f.present = true;
  f.standard = -west;
  if (i >= tz.size()) return f;
  if (!skipName(tz, i)) return f;
  f.daylight = f.standard + 3600;
  if (i < tz.size() && tz[i] != ',') {
    std::int64_t dstWest = 0;
    if (readClock(tz, i, dstWest)) f.daylight = -dstWest;
  }
  if (i < tz.size() && tz[i] == ',' && readRule(tz, ++i, f.start) && i < tz.size() &&
      tz[i] == ',' && readRule(tz, ++i, f.end))
    f.hasDst = true;
  return f;
}

std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

int yearOf(std::int64_t seconds) {
  std::int64_t z = (seconds >= 0 ? seconds : seconds - 86399) / 86400 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  return static_cast<int>(yoe + era * 400 + (mp >= 10 ? 1 : 0));
}

// The local seconds (since 1970, in the clock before the change) when a rule fires in `year`.
std::int64_t ruleLocal(const ChangeRule& r, int year) {
  static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int length = kLengths[r.month - 1] + (r.month == 2 && leap ? 1 : 0);
  const std::int64_t first = daysFromCivil(year, r.month, 1);
  const int firstWeekday = static_cast<int>(((first + 4) % 7 + 7) % 7);
  int day = 1 + (r.weekday - firstWeekday + 7) % 7 + (r.week - 1) * 7;
  while (day > length) day -= 7;
  return daysFromCivil(year, r.month, day) * 86400 + r.at;
}

std::int64_t footerOffset(const Footer& f, std::int64_t t) {
  if (!f.hasDst) return f.standard;
  const int year = yearOf(t + f.standard);
  const std::int64_t start = ruleLocal(f.start, year) - f.standard;
  const std::int64_t end = ruleLocal(f.end, year) - f.daylight;
  const bool inDst = start < end ? (t >= start && t < end) : !(t >= end && t < start);
  return inDst ? f.daylight : f.standard;
}

std::unique_ptr<Zone> parse(const std::string& b) {
  if (b.size() < 44 || b.compare(0, 4, "TZif") != 0) return nullptr;
  const auto counts = [&](std::size_t at, std::int64_t c[6]) {
    for (int k = 0; k < 6; ++k)
      c[k] = bigEndian(b, at + 20 + std::size_t{4} * static_cast<std::size_t>(k), 4);
  };
  std::int64_t c[6];
  counts(0, c);
  const auto blockSize = [](const std::int64_t n[6], int timeBytes) {
    return static_cast<std::size_t>(n[3] * timeBytes + n[3] + n[4] * 6 + n[5] +
                                    n[2] * (timeBytes + 4) + n[1] + n[0]);
  };
  std::size_t at = 44;
  int timeBytes = 4;
  if (b[4] >= '2') {
    at += blockSize(c, 4);
    if (at + 44 > b.size() || b.compare(at, 4, "TZif") != 0) return nullptr;
    counts(at, c);
    at += 44;
    timeBytes = 8;
  }
  for (const auto n : c)
    if (n < 0) return nullptr;
  if (at + blockSize(c, timeBytes) > b.size()) return nullptr;
  auto z = std::make_unique<Zone>();
  const std::int64_t timeCount = c[3], typeCount = c[4];
  if (typeCount == 0) return nullptr;
  const std::size_t indexAt = at + static_cast<std::size_t>(timeCount * timeBytes);
  const std::size_t typesAt = indexAt + static_cast<std::size_t>(timeCount);
  const auto typeOffset = [&](std::int64_t type) {
    return bigEndian(b, typesAt + static_cast<std::size_t>(type) * 6, 4);
  };
  for (std::int64_t k = 0; k < timeCount; ++k) {
    const auto type = static_cast<unsigned char>(b[indexAt + static_cast<std::size_t>(k)]);
    if (type >= typeCount) return nullptr;
    z->times.push_back(bigEndian(b, at + static_cast<std::size_t>(k * timeBytes), timeBytes));
    z->offsetsAt.push_back(typeOffset(type));
  }
  z->before = typeOffset(0);
  if (timeBytes == 8) {
    const std::size_t footerAt = at + blockSize(c, 8);
    if (footerAt < b.size() && b[footerAt] == '\n') {
      const auto close = b.find('\n', footerAt + 1);
      if (close != std::string::npos)
        z->footer = readFooter(b.substr(footerAt + 1, close - footerAt - 1));
    }
  }
  return z;
}

const Zone* loadZone(const std::string& name) {
  static std::mutex mu;
  static std::map<std::string, std::unique_ptr<Zone>> zones;
  std::lock_guard<std::mutex> lock(mu);
  const auto it = zones.find(name);
  if (it != zones.end()) return it->second.get();
  std::ifstream in(std::string(kZoneRoot) + name, std::ios::binary);
  std::string bytes;
  if (in) {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.size() > kMaxZoneFile) bytes.clear();
  }
  auto parsed = parse(bytes);
  // Names come from the places asked for; past a bound a zone is read again each time.
  if (zones.size() >= kMaxKeptZones) zones.clear();
  return (zones[name] = std::move(parsed)).get();
}

}  // namespace

std::optional<int> zoneOffsetMinutes(const std::string& zone, std::int64_t epochMs) {
  if (!isZoneName(zone)) return std::nullopt;
  const Zone* z = loadZone(zone);
  if (!z) return std::nullopt;
  const std::int64_t t = (epochMs >= 0 ? epochMs : epochMs - 999) / 1000;
  std::int64_t offset = z->before;
  if (!z->times.empty() && t >= z->times.back() && z->footer.present) {
    offset = footerOffset(z->footer, t);
  } else {
    const auto after = std::upper_bound(z->times.begin(), z->times.end(), t);
    if (after != z->times.begin())
      offset = z->offsetsAt[static_cast<std::size_t>(after - z->times.begin() - 1)];
    if (z->times.empty() && z->footer.present) offset = footerOffset(z->footer, t);
  }
  return static_cast<int>(offset / 60);
}

}  // namespace yaro::platform
