#pragma once
// OBJ models as objects: a model read by loadObjModel becomes a template with
// one child per mesh, each drawing one shared mesh with one material per
// sub-mesh (the MTL's diffuse colour and texture). Copies of the template
// share the meshes and materials.

#include <filesystem>
#include <memory>
#include <string>

namespace eng {

class Engine;
class Mesh;
class Object;
struct ObjMesh;
struct ObjModel;

// One OBJ mesh as a mesh: its sub-meshes in order; normals made when the file
// has none for every vertex.
std::shared_ptr<Mesh> meshFromObj(const ObjMesh& source);

// The template "name" for the model. Textures named by the materials are read
// from textureFolder only (a name that leaves it is logged and skipped, as is
// a picture that does not load). Meshes without triangles are left out.
Object* makeObjTemplate(Engine& engine, const ObjModel& model, std::string name,
                        const std::filesystem::path& textureFolder);

// loadObjModel and makeObjTemplate in one: the textures come from the OBJ
// file's folder. Null (logged) when the file does not load.
Object* loadObjTemplate(Engine& engine, const std::filesystem::path& objFile);

}  // namespace eng
