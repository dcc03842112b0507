// The web build's <charconv> stand-in (web/include/charconv) against the real one: tests/web/run.sh
// builds this natively with g++ (libstdc++'s conversions) and for wasm with em++ (the stand-in),
// runs both and wants the same output. Covers the shortest round-trip text in fixed and
// scientific form, whole numbers past 2^53, signed zero, the smallest and largest values, and
// from_chars' refusals (leading space, '+', hex, out of range) and where it stops.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

namespace {

template <class F>
std::string Text(F v) {
  char b[64];
  auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}

const char* Name(std::errc e) {
  if (e == std::errc()) return "ok";
  if (e == std::errc::invalid_argument) return "invalid_argument";
  if (e == std::errc::result_out_of_range) return "result_out_of_range";
  return "other";
}

}  // namespace

int main() {
  const double doubles[] = {0, -0.0, 1, -1, 0.1, 0.5, 1.5, 100, 10000, 120000, 1234567, 1e6, 1.5e6, 1e15, 1e16, 1e17, 1e20, 1e21, 1e-5,
                            0.0001, 123.456, 1.0 / 3, 2.0 / 3, 0.3, 6.94569998793304, 9007199254740993.0,
                            12345678901234567890.0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 1e100};
  for (double d : doubles) std::printf("double %s\n", Text(d).c_str());
  const float floats[] = {0, -0.0f, 1, 0.1f, 100, 1e6f, 1.5e6f, 3.4028235e38f, 1e-45f, 1.17549435e-38f, -8.283919f,
                          0.0031914935f, 5.9604645e-07f, 16777216.f, 16777217.f, 1e10f, 123456.7f};
  for (float f : floats) std::printf("float %s\n", Text(f).c_str());

  // Every finite value reads back as itself, the whole text consumed.
  std::mt19937_64 rng(1);
  int bad = 0;
  for (int i = 0; i < 100000; ++i) {
    uint64_t u = rng();
    double d;
    std::memcpy(&d, &u, sizeof d);
    if (d == d && d - d == 0) {
      std::string s = Text(d);
      double back = 0;
      auto r = std::from_chars(s.data(), s.data() + s.size(), back);
      bad += r.ec != std::errc() || back != d || r.ptr != s.data() + s.size();
    }
    uint32_t w = uint32_t(u >> 16);
    float f;
    std::memcpy(&f, &w, sizeof f);
    if (f == f && f - f == 0) {
      std::string s = Text(f);
      float back = 0;
      auto r = std::from_chars(s.data(), s.data() + s.size(), back);
      bad += r.ec != std::errc() || back != f || r.ptr != s.data() + s.size();
    }
  }
  std::printf("round trips that failed: %d\n", bad);

  for (const char* in : {"12", "-3.5e2x", " 1", "+1", "0x1p3", "abc", "1e999", "-1e999", "-", ".5", "5.", "1e", "1e+",
                         "inf", "nan", "1e-999", "007"}) {
    double v = 42;
    auto r = std::from_chars(in, in + std::strlen(in), v);
    std::printf("from_chars \"%s\": %s, %d read, value %.17g\n", in, Name(r.ec), int(r.ptr - in), v);
  }
  return 0;
}
