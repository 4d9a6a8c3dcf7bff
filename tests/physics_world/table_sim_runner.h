// Runs the real table-sim executable on a scenario text written to a temporary file and collects
// its exit status, standard output lines and standard error lines.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace physics_world_test {

struct TableSimResult {
  int status = -1;
  std::vector<std::string> out;
  std::vector<std::string> err;
};

inline std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A file name of this process alone: ctest runs the tests of one executable as parallel processes.
inline std::string TempPath(const std::string& name) {
  static int serial = 0;
  return ::testing::TempDir() + "table_sim_" + std::to_string(getpid()) + "_" + std::to_string(serial++) +
         "_" + name;
}

// `args` go before the scenario path (e.g. "--hash").
inline TableSimResult RunTableSimFile(const std::string& scenarioPath, const std::string& args = "") {
  const std::string out = TempPath("out.txt");
  const std::string err = TempPath("err.txt");
  std::string cmd = std::string("'") + TABLE_SIM_PATH + "' " + args + " '" + scenarioPath + "' >'" + out +
                    "' 2>'" + err + "'";
  int raw = std::system(cmd.c_str());
  TableSimResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadLines(out);
  r.err = ReadLines(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

inline TableSimResult RunTableSim(const std::string& scenarioText, const std::string& args = "") {
  const std::string path = TempPath("scenario.json");
  std::ofstream(path, std::ios::binary) << scenarioText;
  TableSimResult r = RunTableSimFile(path, args);
  std::remove(path.c_str());
  return r;
}

}  // namespace physics_world_test
