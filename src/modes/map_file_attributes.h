#pragma once
// What map files say about the modes' components beyond their plain fields:
// teams by name, the spawn points a flag hands over, the boxes of the drop
// areas, and the materials of the flags and of the drop-out tiles.

void registerMapFileAttributes();
