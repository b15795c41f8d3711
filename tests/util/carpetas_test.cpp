/*
 * Checks how the settings folder and the private state folder are chosen from environment
 * variables. Each case sets or unsets every variable it depends on, so no case relies on the one
 * before.
 */
#include "util/carpetas.h"

#include "util_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace rez {
namespace {

using test::EnvGuard;
using test::mode_of;
using test::TempDir;

TEST(WindowsFolder, FollowsWindirThenXdgConfigHome) {
    struct Case {
        const char* windir; // nullptr: unset
        // nullptr here unsets XDG_CONFIG_HOME too; HOME is always set.
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The order is WINDIR, then XDG_CONFIG_HOME plus rezadavede, then HOME plus
    // .config/rezadavede, and a trailing slash is dropped, so "/x/win/" gives "/x/win".
    const std::vector<Case> cases = {
        {"/x/win", "/cfg", "/home/u", "/x/win"},
        {"/x/win/", nullptr, "/home/u", "/x/win"},
        {"", "/cfg", "/home/u", "/cfg/rezadavede"}, // an empty WINDIR names no folder
        {nullptr, "/cfg", "/home/u", "/cfg/rezadavede"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/rezadavede"},
        {nullptr, "relativa", "/home/u", "/home/u/.config/rezadavede"}, // not an absolute path: ignored
    };
    for (const auto& c : cases) {
        EnvGuard env;
        c.windir ? env.set("WINDIR", c.windir) : env.unset("WINDIR");
        c.xdg ? env.set("XDG_CONFIG_HOME", c.xdg) : env.unset("XDG_CONFIG_HOME");
        env.set("HOME", c.home);
        EXPECT_EQ(windows_folder(), c.expected) << (c.windir ? c.windir : "(unset)");
    }
}

TEST(StateFolder, PrivateFolderUnderXdgStateHomeOrHome) {
    TempDir tmp;
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    // As above, a trailing separator is dropped: tmp/"xdg2/" gives tmp/xdg2/rezadavede.
    const std::vector<Case> cases = {
        {tmp / "xdg", tmp / "xdg/rezadavede"},
        {tmp / "xdg2/", tmp / "xdg2/rezadavede"},
        {std::nullopt, tmp / "home/.local/state/rezadavede"},
        {"relativa", tmp / "home/.local/state/rezadavede"}, // not an absolute path: ignored
    };
    for (const auto& c : cases) {
        EnvGuard env;
        // HOME points into the temporary folder, so the fallback folder is created there and not
        // in the user's home.
        env.set("HOME", tmp / "home");
        c.xdg ? env.set("XDG_STATE_HOME", *c.xdg) : env.unset("XDG_STATE_HOME");
        EXPECT_EQ(state_folder(), c.expected);
        // state_folder creates the folder as well as naming it, closed to other users with mode
        // 0700.
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.expected;
        EXPECT_EQ(mode_of(c.expected), 0700u) << c.expected;
    }
}

} // namespace
} // namespace rez
