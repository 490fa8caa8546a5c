#pragma once
// Wavefront OBJ models with their MTL materials, as plain mesh data. Material
// libraries are read only from the OBJ file's own folder.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ObjMaterial {
  std::string name;
  std::array<float, 3> diffuse{1.0f, 1.0f, 1.0f};
  std::string diffuseTexture;  // as written in the MTL file (map_Kd); not opened here
};

// Triangles of one mesh that share a material (-1: none).
struct ObjSubmesh {
  int material = -1;
  std::vector<uint32_t> indices;  // three per triangle, into the mesh's vertices
};

struct ObjMesh {
  std::string name;
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<float, 3>> normals;  // empty when the file has none
  std::vector<std::array<float, 2>> uvs;      // empty when the file has none
  std::vector<ObjSubmesh> submeshes;
};

struct ObjModel {
  std::vector<ObjMesh> meshes;
  std::vector<ObjMaterial> materials;
};

// Nothing (logged) when the file cannot be read or parsed. A material library
// whose name leaves the folder is refused and logged; the model loads without it.
std::optional<ObjModel> loadObjModel(const std::filesystem::path& objFile);
std::optional<ObjModel> parseObjModel(std::string_view objText, const std::filesystem::path& materialFolder);

}  // namespace eng
