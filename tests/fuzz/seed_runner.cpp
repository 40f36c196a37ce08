// The kept corpus of a fuzz target as a regression test: feeds each seed file to the target's
// entry point once, as libFuzzer replays a corpus, without libFuzzer itself (any compiler). The
// arguments are seed files and folders of them (every regular file inside, in name order). A
// target's oracle aborts on a broken promise, which fails the test; so does a run that finds no
// seed, since a path that went stale would otherwise test nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace fs = std::filesystem;

int main(int argc, char **argv) {
  std::vector<fs::path> seeds;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (fs::is_directory(argv[i], ec)) {
      std::vector<fs::path> inside;
      for (const fs::directory_entry &e : fs::directory_iterator(argv[i], ec))
        if (e.is_regular_file()) inside.push_back(e.path());
      std::sort(inside.begin(), inside.end());
      seeds.insert(seeds.end(), inside.begin(), inside.end());
    } else if (fs::is_regular_file(argv[i], ec)) {
      seeds.emplace_back(argv[i]);
    } else {
      std::fprintf(stderr, "%s: no seed file or folder %s\n", argv[0], argv[i]);
      return 1;
    }
  }
  if (seeds.empty()) {
    std::fprintf(stderr, "%s: no seeds to run\n", argv[0]);
    return 1;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const fs::path &seed : seeds) {
    std::ifstream in(seed, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], seed.c_str());
      return 1;
    }
    std::printf("%s (%zu bytes)\n", seed.c_str(), bytes.size());
    std::fflush(stdout);
    // A copy of exactly its size, so that a read past the end is caught as libFuzzer catches it.
    static const uint8_t kNothing = 0;
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.empty() ? &kNothing : data.data(), data.size());
  }
  std::printf("%zu seeds ran\n", seeds.size());
  return 0;
}
