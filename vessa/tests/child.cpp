// Helper process of the reliability tests.
//   vessa_test_child put-run HOME COUNT   puts COUNT writes, printing "i\n" after each completed one
//   vessa_test_child try-open HOME NAME   exit 0 when the box opens, 3 (printing the error code) when not
//   vessa_test_child hold HOME NAME       opens the box, prints "ready\n", then waits to be killed
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "vessa.h"

using namespace vessa;

// Every 50th value is large, so that a kill often lands inside its write.
std::size_t padLength(std::int64_t i) { return i % 50 == 7 ? 300000 : static_cast<std::size_t>(i % 61); }

BoxValue crashValue(std::int64_t i) {
  BoxMap m;
  m.set("seq", i);
  m.set("pad", std::string(padLength(i), static_cast<char>('a' + i % 26)));
  return BoxValue(std::move(m));
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  std::string mode = argv[1];
  VessaImpl store;
  store.init(argv[2]);
  if (mode == "put-run") {
    long count = std::stol(argv[3]);
    auto opened = store.openBox("crashbox");
    BoxImpl* box = opened.value();
    for (long i = 0; i < count; ++i) {
      auto p = box->put(static_cast<std::int64_t>(i % 300), crashValue(i));
      if (!p.isDone() || p.hasError()) return 4;
      char line[32];
      int n = std::snprintf(line, sizeof line, "%ld\n", i);
      if (::write(1, line, static_cast<std::size_t>(n)) != n) return 5;
    }
    return 0;
  }
  auto opened = store.openBox(argv[3]);
  if (opened.hasError()) {
    try {
      opened.value();
    } catch (const std::system_error& e) {
      std::printf("%d\n", e.code().value());
      return 3;
    } catch (const std::exception& e) {
      std::printf("other: %s\n", e.what());
      return 6;
    }
  }
  if (mode == "try-open") return 0;
  if (mode == "hold") {
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) ::pause();
  }
  return 2;
}
