#include "survival/ui/system_ui_items.h"

void System_UIItems::ShowExtras() {}
void System_UIItems::HideExtras() {}
bool System_UIItems::extrasVisible() const { return false; }
