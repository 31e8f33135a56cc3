#include "support/kill_points.h"

#include <cstdlib>

namespace removecb::testing {

// The sanitizers must come first among a program's libraries; the kill
// points library comes before them, and knows it.
std::vector<std::string> KillPointsEnvironment(long killAt, const std::filesystem::path& log) {
  const char* own = std::getenv("ASAN_OPTIONS");
  return {std::string("LD_PRELOAD=") + KILL_POINTS_LIBRARY, "REMOVECB_KILL_AT=" + std::to_string(killAt),
          "REMOVECB_CHANGE_LOG=" + log.string(),
          std::string("ASAN_OPTIONS=") + (own ? std::string(own) + ":" : "") + "verify_asan_link_order=0"};
}

std::string KillShardName(const ::testing::TestParamInfo<KillShard>& info) {
  return std::string(info.param.release == machine::WindowsRelease::Windows95 ? "Windows95" : "Windows31") +
         "Shard" + std::to_string(info.param.shard);
}

std::vector<KillShard> KillShards(int count) {
  std::vector<KillShard> shards;
  for (auto release : {machine::WindowsRelease::Windows31, machine::WindowsRelease::Windows95})
    for (int shard = 0; shard < count; ++shard) shards.push_back({release, shard});
  return shards;
}

}  // namespace removecb::testing
