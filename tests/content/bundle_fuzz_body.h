#pragma once
// One run of the stored-bundle readers over any bytes, shared by the fuzz
// target (fuzz/bundle/) and the replay of its kept inputs. Bytes that begin
// "PK", plain or scrambled, are read as a stored file is once its checksum
// passed: as a script bundle (unscrambled, then a ZIP whose entries are
// read), as an asset bundle's outer archive and as the asset bundle itself,
// loaded into a headless engine with its scenes, templates and assets.
// Other bytes are a bundle's files ("name\0content\0..."), zipped and
// loaded the same way.

#include <cstddef>
#include <cstdint>

namespace content_test {

void fuzzBundle(const uint8_t* data, size_t size);

}  // namespace content_test
