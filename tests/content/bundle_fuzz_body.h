#pragma once
// One run of the stored-bundle readers over any bytes, shared by the fuzz
// target (fuzz/bundle/) and the replay of its kept inputs. The bytes are
// read as a stored file is once its checksum passed: as a script bundle
// (unscrambled, then a ZIP whose entries are read as script text), as an
// asset bundle's outer archive and as the asset bundle itself, loaded into
// a headless engine with its scenes, templates and assets.

#include <cstddef>
#include <cstdint>

namespace content_test {

void fuzzBundle(const uint8_t* data, size_t size);

}  // namespace content_test
