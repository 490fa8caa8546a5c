#include "base_save_fuzz_body.h"

#include "survival/base_save.h"

#include <cstdlib>
#include <span>
#include <vector>

namespace survival_test {

void fuzzBaseSave(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  parseBaseSaveHeader(bytes);
  const BaseSaveParse parsed = parseBaseSave(bytes);
  if (!parsed.save) {
    if (parsed.error.empty()) std::abort();  // a refusal always says why
    return;
  }
  // The encoding is canonical: what it writes parses and encodes to the same bytes.
  const std::vector<uint8_t> written = encodeBaseSave(*parsed.save);
  const BaseSaveParse again = parseBaseSave(written);
  if (!again.save || encodeBaseSave(*again.save) != written) std::abort();
}

}  // namespace survival_test
