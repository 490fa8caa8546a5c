#pragma once
// The bots of the command line's island game (--bots N): once the world is
// ready, N Blues and N Reds with random guns spawn within 40 m of the
// island's main point (the match set-up of the game modes takes this over).

struct BotMatch {
  // The number of bots spawned (0 without a bot manager, an island or its main point).
  static int spawnTeams(int perTeam);
};
