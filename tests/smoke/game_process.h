#pragma once
// Starts the game binary for a smoke test: the given arguments after the
// program name, the environment of this process with the given variables in
// place of any of the same names, stdout and stderr into one log file.

#include <fcntl.h>
#include <spawn.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace smoke {

// The process id, or -1 when it could not be started.
inline pid_t startGameProcess(const std::string& game, const std::vector<std::string>& args,
                              const std::vector<std::string>& variables, const std::filesystem::path& log) {
  std::vector<std::string> envs = variables;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const std::string& v : variables) replaced |= entry.substr(0, entry.find('=')) == v.substr(0, v.find('='));
    if (!replaced) envs.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv = {game};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

}  // namespace smoke
