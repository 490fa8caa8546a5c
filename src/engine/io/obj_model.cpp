/*
 * Parses OBJ text with tinyobjloader and rebuilds it as meshes with one index per vertex. OBJ
 * corners index positions, normals and texture coordinates separately, so each distinct
 * combination becomes one output vertex. Within a mesh, triangles are grouped into submeshes by
 * material. Bad faces are skipped with a warning; only a failed parse or an unreadable file gives
 * no model.
 */
#include "engine/io/obj_model.h"

#include "engine/files.h"
#include "engine/log.h"

#include <tiny_obj_loader.h>

#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace eng {
namespace {

// Reads "mtllib" files only from inside the model's folder.
class FolderMaterialReader : public tinyobj::MaterialReader {
 public:
  explicit FolderMaterialReader(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // tinyobjloader calls this for library names found in the text. A refused name goes to err and a
  // missing file to warn, so parseObjModel logs both.
  bool operator()(const std::string& matId, std::vector<tinyobj::material_t>* materials,
                  std::map<std::string, int>* matMap, std::string* warn, std::string* err) override {
    const auto path = files::safeJoin(folder_, matId);
    if (!path) {
      if (err != nullptr) *err += "material library refused: " + matId + "\n";
      return false;
    }
    std::ifstream in(*path);
    if (!in) {
      if (warn != nullptr) *warn += "material library not found: " + matId + "\n";
      return false;
    }
    tinyobj::LoadMtl(matMap, materials, &in, warn, err);
    return true;
  }

 private:
  std::filesystem::path folder_;
};

using VertexKey = std::tuple<int, int, int>;

}  // namespace

std::optional<ObjModel> parseObjModel(std::string_view objText, const std::filesystem::path& materialFolder) {
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warn, err;
  std::istringstream in{std::string(objText)};
  FolderMaterialReader reader(materialFolder);
  // The first flag asks for triangulation, so larger polygons arrive as triangles; the second
  // turns off default vertex colours.
  const bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, &reader, true, false);
  if (!warn.empty()) logWarning("OBJ: {}", warn);
  if (!ok) {
    logWarning("OBJ: cannot parse model: {}", err);
    return std::nullopt;
  }
  // A successful parse can still leave text here, such as a refused material library.
  if (!err.empty()) logWarning("OBJ: {}", err);

  ObjModel model;
  for (const auto& m : materials) {
    ObjMaterial mat;
    mat.name = m.name;
    mat.diffuse = {static_cast<float>(m.diffuse[0]), static_cast<float>(m.diffuse[1]),
                   static_cast<float>(m.diffuse[2])};
    mat.diffuseTexture = m.diffuse_texname;
    model.materials.push_back(std::move(mat));
  }

  // The arrays are flat floats, three per position or normal and two per texture coordinate.
  const int positionCount = static_cast<int>(attrib.vertices.size() / 3);
  const int normalCount = static_cast<int>(attrib.normals.size() / 3);
  const int uvCount = static_cast<int>(attrib.texcoords.size() / 2);
  for (const auto& shape : shapes) {
    ObjMesh mesh;
    mesh.name = shape.name;
    // Made anew for each shape, so indices start at 0 in every mesh. A cube corner used with three
    // different normals becomes three vertices.
    std::map<VertexKey, uint32_t> vertexOf;
    std::map<int, size_t> submeshOf;
    const bool hasNormals = normalCount > 0;
    const bool hasUvs = uvCount > 0;
    size_t offset = 0;
    for (size_t face = 0; face < shape.mesh.num_face_vertices.size(); ++face) {
      const size_t corners = shape.mesh.num_face_vertices[face];
      const int material = face < shape.mesh.material_ids.size() ? shape.mesh.material_ids[face] : -1;
      // An index outside the material list is treated as no material, so a submesh never points
      // past model.materials.
      const int usable = material >= 0 && material < static_cast<int>(model.materials.size()) ? material : -1;
      // Checks the index range before the corners are read; a face that is not a triangle is
      // dropped.
      bool faceOk = corners == 3 && offset + 3 <= shape.mesh.indices.size();
      uint32_t tri[3] = {0, 0, 0};
      for (size_t c = 0; faceOk && c < 3; ++c) {
        const tinyobj::index_t idx = shape.mesh.indices[offset + c];
        // A position is required, but a negative normal or texture index means the corner has none
        // and is allowed.
        if (idx.vertex_index < 0 || idx.vertex_index >= positionCount ||
            idx.normal_index >= normalCount || idx.texcoord_index >= uvCount) {
          faceOk = false;
          break;
        }
        const VertexKey key{idx.vertex_index, idx.normal_index, idx.texcoord_index};
        auto found = vertexOf.find(key);
        if (found == vertexOf.end()) {
          const size_t v = static_cast<size_t>(idx.vertex_index) * 3;
          mesh.positions.push_back({attrib.vertices[v], attrib.vertices[v + 1], attrib.vertices[v + 2]});
          // Once the file has any normals, each vertex gets an entry, zero if its corner has none,
          // so normals stays parallel to positions. The same goes for uvs.
          if (hasNormals) {
            std::array<float, 3> n{0, 0, 0};
            if (idx.normal_index >= 0) {
              const size_t k = static_cast<size_t>(idx.normal_index) * 3;
              n = {attrib.normals[k], attrib.normals[k + 1], attrib.normals[k + 2]};
            }
            mesh.normals.push_back(n);
          }
          if (hasUvs) {
            std::array<float, 2> uv{0, 0};
            if (idx.texcoord_index >= 0) {
              const size_t k = static_cast<size_t>(idx.texcoord_index) * 2;
              uv = {attrib.texcoords[k], attrib.texcoords[k + 1]};
            }
            mesh.uvs.push_back(uv);
          }
          // The position was just pushed, so its index is size - 1; later corners with the same
          // key reuse it.
          found = vertexOf.emplace(key, static_cast<uint32_t>(mesh.positions.size() - 1)).first;
        }
        tri[c] = found->second;
      }
      // Must move on before the skip below, or every later face would read the wrong corners.
      offset += corners;
      if (!faceOk) {
        logWarning("OBJ: skipped a bad face in mesh \"{}\"", shape.name);
        continue;
      }
      auto sub = submeshOf.find(usable);
      // A submesh is made only for a good face, so none is empty, and their order is that of first
      // use. With materials 2, 0, 2 the submeshes are 2 and 0, the first holding two triangles.
      if (sub == submeshOf.end()) {
        sub = submeshOf.emplace(usable, mesh.submeshes.size()).first;
        mesh.submeshes.push_back(ObjSubmesh{usable, {}});
      }
      auto& indices = mesh.submeshes[sub->second].indices;
      indices.insert(indices.end(), tri, tri + 3);
    }
    // A shape without one good face leaves no mesh.
    if (!mesh.submeshes.empty()) model.meshes.push_back(std::move(mesh));
  }
  return model;
}

std::optional<ObjModel> loadObjModel(const std::filesystem::path& objFile) {
  std::ifstream in(objFile, std::ios::binary);
  if (!in) {
    logWarning("OBJ: cannot read {}", objFile.string());
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The OBJ file's own folder becomes the limit for its material libraries.
  return parseObjModel(text.str(), objFile.parent_path());
}

}  // namespace eng
