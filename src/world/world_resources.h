#pragma once
// Built-in world materials looked up by resource path: "Materials/RedMaterial"
// (red), "Materials/RoadMaterial" and "Materials/PavementMaterial" (plain).
// Each path gives one shared material for the whole run; an unknown path is
// logged and gives null.

#include "engine/scene_data/material.h"

#include <memory>
#include <string_view>

std::shared_ptr<eng::Material> loadWorldMaterial(std::string_view path);
