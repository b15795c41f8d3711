#include "util/state_files.h"

#include "util_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace rez {
namespace {

using test::EnvGuard;
using test::mode_of;
using test::read_file;
using test::TempDir;
using test::write_file;

class StateFiles : public testing::Test {
protected:
    void SetUp() override { env_.set("XDG_STATE_HOME", tmp_ / "state"); }
    std::string folder() const { return tmp_ / "state/rezadavede"; }
    TempDir tmp_;
    EnvGuard env_;
};

TEST_F(StateFiles, WritesAPrivateFileAndReplacesAnOldOne) {
    ASSERT_TRUE(write_state_file("consulta.txt", "UPDATE CONOCIMIENTOS SET NOMBRE='Ñandú'\n"));
    EXPECT_EQ(read_file(folder() + "/consulta.txt"), "UPDATE CONOCIMIENTOS SET NOMBRE='Ñandú'\n");
    EXPECT_EQ(mode_of(folder() + "/consulta.txt"), 0600u);

    // An older file readable by others is replaced, not rewritten in place.
    write_file(folder() + "/conoc.txt", "viejo y largo contenido");
    chmod((folder() + "/conoc.txt").c_str(), 0644);
    ASSERT_TRUE(write_state_file("conoc.txt", ""));
    EXPECT_EQ(read_file(folder() + "/conoc.txt"), "");
    EXPECT_EQ(mode_of(folder() + "/conoc.txt"), 0600u);

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"conoc.txt", "consulta.txt"})) << "no temporary file left";
}

TEST_F(StateFiles, FailuresAnswerFalse) {
    for (std::string bad : {"", "a/b.txt", "..", "."})
        EXPECT_FALSE(write_state_file(bad, "x")) << bad;

    write_file(tmp_ / "archivo", "");
    env_.set("XDG_STATE_HOME", tmp_ / "archivo"); // no folder can be made under a file
    EXPECT_FALSE(write_state_file("consulta.txt", "x"));
}

} // namespace
} // namespace rez
