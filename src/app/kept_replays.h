#pragma once

#include <string>

namespace app {

// A windowed game keeps the replays of its last runs in the data folder without being asked:
// replays/fight-<n>.replay, numbered on from the highest there, the oldest removed past ten.
constexpr int KeptReplayCount = 10;

// The file a run's kept replay is written to while the run lasts, replays/fight-<n>.replay.part with n
// one past the highest number in the folder; empty when the folder cannot be made.
std::string KeptReplayPartFile(const std::string& dataDir);

// A finished run's replay: its part file becomes fight-<n>.replay and only the last `keep` replays
// stay, together with the part files of runs still going (those of older runs, which never finished,
// go too). False when the replay could not be kept.
bool KeepFinishedReplay(const std::string& partFile, int keep = KeptReplayCount);

} // namespace app
