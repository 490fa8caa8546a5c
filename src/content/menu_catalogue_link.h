#pragma once
// Installs the catalogue calls of the menu pages (campaign, map store) and
// the pause menu's developer actions into uiHooks, and removes them again.

void installMenuCatalogueLink();
void uninstallMenuCatalogueLink();
