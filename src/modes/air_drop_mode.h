#pragma once
// What a supply plane drops: a cargo box, a stream of paratroopers, or the
// player's own plane (declared; nothing asks for it).

enum class AirDropMode : int { Items = 0, Enemies = 1, Player = 2 };
