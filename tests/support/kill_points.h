// Runs of removecb killed with SIGKILL before a chosen change of a file,
// through the kill points library, split into shards by Windows release.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "make_machine/machine_maker.h"

namespace removecb::testing {

inline constexpr int kKilledStatus = 128 + 9;

// The environment that kills removecb before the change numbered killAt
// (never for 0) and writes each change to log.
std::vector<std::string> KillPointsEnvironment(long killAt, const std::filesystem::path& log);

struct KillShard {
  machine::WindowsRelease release;
  int shard;
};

std::string KillShardName(const ::testing::TestParamInfo<KillShard>& info);
// Each release's shards 0 to count - 1.
std::vector<KillShard> KillShards(int count);

}  // namespace removecb::testing
