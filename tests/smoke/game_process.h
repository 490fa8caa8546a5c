#pragma once
// Starts the game binary for a smoke program: its arguments after the
// program name, its standard output and error into a log file, and this
// process's environment with the given "NAME=value" entries in place of any
// of the same name.

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace smoke {

// The child's id, or -1 when it could not be started.
inline pid_t startGameProcess(const std::string& game, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment, const std::filesystem::path& log) {
  std::vector<std::string> envs = environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const std::string& own : environment)
      if (entry.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0) replaced = true;
    if (!replaced) envs.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {game};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argp;
  for (auto& a : args) argp.push_back(a.data());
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
