#pragma once
// The alive test scripts see: a character counts as alive while its health
// is above 0. isAlive asks it of one object; arrays drop the elements that
// stand for nothing or for a dead character.

namespace eng {
class Object;
}

namespace SVM::FunctionAccessors {

// True for an object that carries a Character whose health is above 0.
bool isAliveCharacter(const eng::Object* object);
// True for an object that exists and is no dead character.
bool isLiveObject(const eng::Object* object);

}  // namespace SVM::FunctionAccessors
