#pragma once
// What the fuzz replay tests share: the files of a folder of inputs, and a
// bounded, seeded mutation of sample inputs (insert, erase, copy a run,
// replace) that each test feeds to the body of its fuzzer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The contents of the regular files directly in the folder, in name order;
// empty when the folder does not exist.
std::vector<std::string> readFilesIn(const std::filesystem::path& folder);

// `rounds` times: a seed picked at random, changed by 1 to 8 edits drawn from
// the alphabet, handed to run.
void mutateSamples(const std::vector<std::string>& seeds, std::string_view alphabet, int rounds,
                   std::uint32_t randomSeed, const std::function<void(const std::string&)>& run);

}  // namespace testing_support
