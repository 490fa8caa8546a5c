#pragma once
// Server-model archives for tests: a small OBJ box with its MTL material,
// packed as a ZIP (entries as given), and the archive's MD5 as the server
// registers it.

#include "engine/bundle/bundle_packer.h"
#include "engine/io/md5.h"

#include <string>
#include <vector>

namespace net_test {

inline std::vector<uint8_t> bytesOfText(const std::string& s) { return {s.begin(), s.end()}; }

// A unit box of 12 triangles in one red material.
inline std::string boxObj(const std::string& mtl = "box.mtl") {
  return "mtllib " + mtl +
         "\no Box\nv -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
         "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\nusemtl Red\n"
         "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\nf 4 8 7\nf 4 7 3\nf 1 5 8\nf 1 8 4\n"
         "f 2 3 7\nf 2 7 6\n";
}
inline const char* kBoxMtl = "newmtl Red\nKd 0.9 0.1 0.1\n";

using Entries = eng::bundle::ZipEntries;

inline Entries boxEntries(const std::string& objName = "box.obj") {
  return {{"box.mtl", bytesOfText(kBoxMtl)}, {objName, bytesOfText(boxObj())}};
}

inline std::vector<uint8_t> zipOf(const Entries& entries) { return eng::bundle::writeZip(entries).value_or(std::vector<uint8_t>{}); }

inline eng::Md5Digest digestOf(const std::vector<uint8_t>& bytes) { return eng::md5(bytes.data(), bytes.size()); }

}  // namespace net_test
