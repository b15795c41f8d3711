#include "util/version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rez {
namespace {

TEST(Version, FirstNumbersOfTheBuildVersion) {
    const std::string n[4] = {std::to_string(REZ_VERSION_MAJOR), std::to_string(REZ_VERSION_MINOR),
                              std::to_string(REZ_VERSION_PATCH), std::to_string(REZ_VERSION_TWEAK)};
    const std::string all = n[0] + "." + n[1] + "." + n[2] + "." + n[3];
    const std::vector<std::pair<int, std::string>> cases = {
        {-1, ""}, {0, ""},  {1, n[0]},  {2, n[0] + "." + n[1]}, {3, n[0] + "." + n[1] + "." + n[2]},
        {4, all}, {5, all}, {100, all},
    };
    for (const auto& [cant, expected] : cases)
        EXPECT_EQ(doy_version(cant), expected) << cant;
}

} // namespace
} // namespace rez
