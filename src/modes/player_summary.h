#pragma once
// One row of the end-of-match table, as the referee builds it offline and the
// server sends it online.

#include <string>

struct PlayerSummary {
  std::string nickname;
  int kills = 0;
  int rank = 0;
  bool bLocalPlayer = false;

  int getSortRank() const { return bLocalPlayer ? -100000 : rank; }
};
