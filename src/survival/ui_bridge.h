#pragma once
// The survival items and the user interface below them: usable things are
// listed with the interaction service and the HUD shows the items' notices,
// while the HUD, the item shop, the sleep window and the gold counter read the
// item table, the inventory and the gold from here.

// Installs both directions; declareSurvivalServices calls it.
void installSurvivalUiBridge();
