#pragma once
// OBJ models as objects: a model read by loadObjModel becomes a template with
// one child per mesh, each drawing one shared mesh with one material per
// sub-mesh (the MTL's diffuse colour and texture). Copies of the template
// share the meshes and materials.

#include <filesystem>
#include <string>

namespace eng {

class Engine;
class Object;
struct ObjModel;

// The template "name" for the model. Textures named by the materials are read
// from textureFolder only (a name that leaves it is logged and skipped, as is
// a picture that does not load). Meshes without triangles are left out.
Object* makeObjTemplate(Engine& engine, const ObjModel& model, std::string name,
                        const std::filesystem::path& textureFolder);

// loadObjModel and makeObjTemplate in one: the textures come from the OBJ
// file's folder. Null (logged) when the file does not load.
Object* loadObjTemplate(Engine& engine, const std::filesystem::path& objFile);

}  // namespace eng
