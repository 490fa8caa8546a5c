#pragma once
// Installs the catalogue calls of the menu pages (campaign, map store) into
// uiHooks, and removes them again.

void installMenuCatalogueLink();
void uninstallMenuCatalogueLink();
