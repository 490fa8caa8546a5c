/*
 * Polls the engine's one HTTP client at priority 0 of each frame's start, until the destructor
 * removes that hook.
 */
#include "engine/io/http_service.h"

#include "engine/engine.h"

namespace eng {

HttpService::HttpService(Engine& engine) : engine_(engine) {
  hookId_ = engine_.addHook(Phase::FrameBegin, 0, [this] { client_.pollAll(); });
}

HttpService::~HttpService() { engine_.removeHook(hookId_); }

HttpClient& http() { return Engine::current().subsystem<HttpService>().client(); }

}  // namespace eng
