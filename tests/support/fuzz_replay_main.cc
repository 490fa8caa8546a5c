// Replays a fuzz target's kept inputs without libFuzzer (the test build):
// every regular file of each folder named on the command line, in name
// order, goes once through the target's body. A missing or empty seeds
// folder fails, so a target cannot lose its corpus unnoticed.
//   <target>_replay tests/<layer>/fuzz/<target>/seeds tests/<layer>/fuzz/<target>/regressions

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  int total = 0;
  for (int a = 1; a < argc; ++a) {
    const std::filesystem::path folder(argv[a]);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty() && folder.filename() == "seeds") {
      std::fprintf(stderr, "fuzz replay: no seeds in %s\n", folder.c_str());
      return 1;
    }
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::fprintf(stderr, "fuzz replay: %s\n", file.c_str());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++total;
    }
  }
  std::printf("fuzz replay: %d inputs, no crash\n", total);
  return 0;
}
