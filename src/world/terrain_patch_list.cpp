// The active terrains of the engine as height patches for stamping and road
// projection.
#include "world/terrain_height_patch.h"

#include "engine/engine.h"
#include "engine/physics/terrain.h"

#include <memory>

namespace {

// Adapts one engine terrain to the patch interface. The terrain is looked up through its handle on
// every call; when that yields nothing, position, size, height and resolution read as zero, the
// grid is empty and writes are dropped.
class TerrainPatchView : public TerrainHeightPatch {
 public:
  explicit TerrainPatchView(eng::Terrain* t) : terrain_(t) {}
  glm::vec3 position() const override {
    const eng::Terrain* t = terrain_.get();
    return t ? t->object()->position() : glm::vec3(0.0f);
  }
  glm::vec3 size() const override { return data() ? data()->size() : glm::vec3(0.0f); }
  float sampleHeight(const glm::vec3& p) const override {
    const eng::Terrain* t = terrain_.get();
    return t ? t->sampleHeight(p) : 0.0f;
  }
  int resolution() const override { return data() ? data()->heightmapResolution() : 0; }
  std::vector<float> heights() const override {
    if (!data()) return {};
    const int res = data()->heightmapResolution();
    return data()->heights(0, 0, res, res).data;
  }
  void setHeights(const std::vector<float>& h) override {
    eng::TerrainData* d = data();
    if (!d) return;
    const int res = d->heightmapResolution();
    // A grid of the wrong size is dropped without a log entry. For resolution 128 exactly 16384
    // values are needed.
    if (h.size() != static_cast<size_t>(res) * static_cast<size_t>(res)) return;
    eng::Grid<float> g(res, res);
    g.data = h;
    d->setHeights(0, 0, g);
  }

 private:
  eng::TerrainData* data() const {
    const eng::Terrain* t = terrain_.get();
    return t ? t->terrainData().get() : nullptr;
  }
  eng::Handle<eng::Terrain> terrain_;
};

}  // namespace

void installTerrainHeightPatches() {
  TerrainHeightPatches::active = [] {
    static std::vector<std::unique_ptr<TerrainPatchView>> views;
    // The list outlives the call, so the pointers handed out last time dangle from here on.
    views.clear();
    std::vector<TerrainHeightPatch*> out;
    eng::Engine* engine = eng::Engine::currentOrNull();
    if (!engine) return out;
    for (eng::Terrain* t : eng::Terrain::activeTerrains(*engine)) {
      // Without data a view would report zero size and resolution, so such terrains are left out.
      if (!t->terrainData()) continue;
      views.push_back(std::make_unique<TerrainPatchView>(t));
      // Each view has its own heap allocation, so this pointer stays good while the vector grows.
      out.push_back(views.back().get());
    }
    return out;
  };
}
