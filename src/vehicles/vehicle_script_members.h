#pragma once
// What map scripts reach of the vehicle components by name (getFieldValue,
// callStrings, sendMessage): their public state and the operations that take
// plain numbers, texts, points or nothing. Each class's describe calls its own.

#include "engine/types.h"

class Handling;
class Vehicle;
class VehicleAI;
class VehiclePhysics;
class VehicleSpawner;

void describeScriptMembers(eng::TypeBuilder<Vehicle>& b);
void describeScriptMembers(eng::TypeBuilder<VehicleAI>& b);
void describeScriptMembers(eng::TypeBuilder<VehiclePhysics>& b);
void describeScriptMembers(eng::TypeBuilder<Handling>& b);
void describeScriptMembers(eng::TypeBuilder<VehicleSpawner>& b);
