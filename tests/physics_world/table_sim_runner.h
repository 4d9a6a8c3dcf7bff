// Runs the real table-sim executable on a scenario text written to a temporary file and collects
// its exit status, standard output lines and standard error lines.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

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

// `args` go before the scenario path (e.g. "--hash").
inline TableSimResult RunTableSimFile(const std::string& scenarioPath, const std::string& args = "") {
  const std::string dir = ::testing::TempDir();
  const std::string out = dir + "table_sim_out.txt";
  const std::string err = dir + "table_sim_err.txt";
  std::string cmd = std::string("'") + TABLE_SIM_PATH + "' " + args + " '" + scenarioPath + "' >'" + out +
                    "' 2>'" + err + "'";
  int raw = std::system(cmd.c_str());
  TableSimResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadLines(out);
  r.err = ReadLines(err);
  return r;
}

inline TableSimResult RunTableSim(const std::string& scenarioText, const std::string& args = "") {
  const std::string path = ::testing::TempDir() + "table_sim_scenario.json";
  std::ofstream(path, std::ios::binary) << scenarioText;
  return RunTableSimFile(path, args);
}

}  // namespace physics_world_test
