#pragma once
// TileThink: one tile of the drop-out board. Each tile draws its moment from
// 0 to 79 s: it wobbles from that moment plus 2 s and falls from plus 4 s,
// on game-scaled time. Once at most one tile is left in place the match ends
// with its summary, once; fallen tiles go when they pass -100 m.

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/physics/rigidbody.h"

#include <glm/glm.hpp>

#include <vector>

class TileThink : public eng::Component {
  ENG_TYPE(TileThink, eng::Component)

 public:
  static void describe(eng::TypeBuilder<TileThink>& b);
  TileThink() = default;
  // A copy is a new tile: listed when it starts.
  TileThink(const TileThink& other) : eng::Component(other) {}

  static constexpr const char* kFinishTitle = "DROPOUT MATCH FINISHED";
  static constexpr float kRoundEndSeconds = 10;
  // A fallen tile below this height is removed.
  static constexpr float kRemoveBelowY = -100;

  static inline bool bDebugShowTileAIWalls = false;
  // Tiles still in place.
  static inline std::vector<TileThink*> activeTiles;
  static inline bool bShownFinish = false;

  eng::Handle<eng::Rigidbody> rb;
  float timeCur = 0;
  float timeToFall = 0;
  float timeToDance = 0;
  glm::vec3 pos{0.0f};
  bool bStartedDancing = false;

  static int getRemainingTiles() { return static_cast<int>(activeTiles.size()); }
  // The end test: at most one tile left and the local player there: the summary, once.
  void checkForWin();

  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  void fall();
  // After the fall: removes the tile below -100, but keeps the last fallen
  // one (parked) while the finish waits for a local player to show it.
  void afterFall();
  bool listed_ = false;
  bool fallen_ = false;
  // Fallen tiles not yet removed.
  static inline int fallenKept_ = 0;
};
