#pragma once
// What the script engine gives the game below it once the built-ins are
// there: the map's start scripts run through the scene's script manager, and
// the preprocessor's XMLNAME is the edition's catalogue name.

void installScriptGameLink();
