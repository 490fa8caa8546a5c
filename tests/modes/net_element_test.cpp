// Networked elements: listing when they start or when the server names a new
// id, the lookups that skip destroyed elements, the setters, the model hook
// and the plain element's deafness to commands.
#include "modes_fixture.h"

#include "modes/net_element.h"

#include <gtest/gtest.h>

namespace modes_test {
namespace {

class NetElementTest : public ModesTest {};

TEST_F(NetElementTest, LookupsAndRegistrationById) {
  // A map's element is listed when it starts, not before.
  eng::Object* placed = engine.createObject("Gate");
  auto* gate = placed->addComponent<NetElement>();
  gate->netElementID = 7;
  EXPECT_EQ(NetElement::getNetElementByID(7), nullptr);
  frame();
  EXPECT_EQ(NetElement::getNetElementByID(7), gate);

  // An unknown id finds nothing and makes nothing; registering makes
  // "Element<id>" at once, and a second call returns the same element.
  const size_t objects = engine.activeScene()->roots().size();
  EXPECT_EQ(NetElement::getNetElementByID(12), nullptr);
  EXPECT_EQ(engine.activeScene()->roots().size(), objects);
  NetElement* made = NetElement::registerNetElementByID(engine, 12);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->object()->name(), "Element12");
  EXPECT_EQ(made->netElementID, 12);
  EXPECT_EQ(NetElement::getNetElementByID(12), made);
  EXPECT_EQ(NetElement::registerNetElementByID(engine, 12), made);
  frame();
  EXPECT_EQ(NetElement::netElems.size(), 2u);  // starting does not list it twice
  EXPECT_EQ(NetElement::registerNetElementByID(engine, 7), gate);

  // A destroyed element is gone from the lookups; its id can be made anew.
  engine.destroy(placed);
  frame();
  EXPECT_EQ(NetElement::getNetElementByID(7), nullptr);
  NetElement* again = NetElement::registerNetElementByID(engine, 7);
  EXPECT_NE(again, gate);
  EXPECT_EQ(again->object()->name(), "Element7");
}

TEST_F(NetElementTest, SettersAndCommands) {
  NetElement* e = NetElement::registerNetElementByID(engine, 3);
  e->setElementPosition(1, 2, 3);
  e->setElementAngles(0, 90, 0);
  e->setElementScale(2, 2, 2);
  EXPECT_EQ(e->object()->position(), glm::vec3(1, 2, 3));
  const glm::vec3 forward = e->object()->rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1, 1e-5f);
  EXPECT_EQ(e->object()->localScale(), glm::vec3(2));

  // Without the network client the model request does nothing; with it the
  // client is asked to dress this object with that model.
  e->setElementModel(5);
  std::vector<std::pair<eng::Object*, int>> asked;
  ModesNetHooks::addElementModelSetter = [&](eng::Object* o, int m) { asked.emplace_back(o, m); };
  e->setElementModel(5);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(e->object(), 5));

  // A plain element ignores commands; the body's prop id comes from it.
  e->onNetCommand(ElementParm::EP_MoveCommand_Open);
  EXPECT_EQ(e->object()->position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(CharacterNetHooks::netElementIdOf(e->object()), 3);
  EXPECT_EQ(CharacterNetHooks::netElementIdOf(engine.createObject("Plain")), -1);
}

}  // namespace
}  // namespace modes_test
