#pragma once
// The stations, bars, floating items and nets answer the base save's hooks.

// Installs them in baseSaveHooks(); called with the base-save services.
void installBaseSaveStations();
