// The server's models as the game client lists them: each registration makes
// a "ModelCache<id>" object whose NetModel loads it; elements find a model by
// id, and the download label and vehicle physics read the mean progress.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/text.h"
#include "net/net_game.h"

#include <algorithm>

namespace net {

NetModel* NetGame::registerModel(int id, const std::string& path, const eng::Md5Digest& md5) {
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return nullptr;
  auto* model = engine->createObject("ModelCache" + std::to_string(id))->addComponent<NetModel>();
  model->id = id;
  model->path = path;
  model->md5 = md5;
  models.emplace_back(model);
  eng::logInfo("Server model {} registered: {} (MD5 {})", id, eng::escapeForLog(path), eng::toHex(md5));
  return model;
}

NetModel* NetGame::findModelForID(int id) {
  for (const eng::Handle<NetModel>& h : models)
    if (h.alive() && !h->isDestroyed() && h->id == id) return h.get();
  return nullptr;
}

void NetGame::onNetModelDestroy(NetModel* mod) {
  std::erase_if(models, [mod](const eng::Handle<NetModel>& h) { return h.get() == mod || !h.alive(); });
}

float NetGame::estimateDownloadProgress() const {
  float sum = 0;
  int pending = 0;
  for (const eng::Handle<NetModel>& h : models) {
    // A model refused or given up is as done as a ready one: nothing waits for it.
    if (!h.alive() || h->bReady || h->bFailed) continue;
    sum += h->progress;
    ++pending;
  }
  return pending == 0 ? 1.0f : sum / static_cast<float>(pending);
}

}  // namespace net
