#pragma once
// What a body asks of whatever look components its model carries (layered
// clothes, full-body skins, a blocky model, per-part colours, add-ons): team
// colours, the zombie look, skins and the player's stored look. A model
// without the component in question is left as it is.

#include "core/game_types.h"

#include "engine/math.h"

class Character;
namespace eng {
class Component;
}

namespace body_looks {

eng::Component* findAddons(Character& ch);
// The team colour on the model's clothes, blocky clothes or coloured parts.
void applyTeamColor(Character& ch, const eng::Color& colour);
// The zombie or the normal look: a clothed model's skin texture and eyes, a
// blocky or part-coloured model's zombie state.
void setZombieLook(Character& ch, bool zombie);
bool hasClothes(Character& ch);
bool isBlocky(Character& ch);
void setBlockyClothes(Character& ch, const eng::Color& colour);
// Own copies of the full-body skin's body materials and, when pickTexture, the team's texture on them.
void applyTeamSkin(Character& ch, AITeam team, bool pickTexture);
void setSkin(Character& ch, int id);
void setRandomSkin(Character& ch);
// A clothed model's stored clothes and the body colour of the stored skin colour.
void setPlayerLookFromPrefs(Character& ch);
// The invisibility look of full-body skinned models.
void setTransparency(Character& ch, bool state);
// A co-op friend: random clothes in its colour and an ordinary skin colour.
void dressCoopFriend(Character& ch, const eng::Color& colour);

}  // namespace body_looks
