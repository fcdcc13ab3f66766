/*
 * Checks how the save folder is chosen from HOME and XDG_DATA_HOME and that asking for it also
 * creates it. Environment changes are scoped, so one case does not leak into the next.
 */
#include "support/temp_content.h"

#include "engine/prefs/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>

namespace {

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        // The old value is copied before the change, since setenv can invalidate the pointer
        // getenv returned. No value means unset, which differs from an empty string. The name is
        // kept as a bare pointer and must outlive the object.
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { _old ? ::setenv(_name, _old->c_str(), 1) : ::unsetenv(_name); }
    // A copy would restore the variable a second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DataDirTest, FollowsTheXdgRulesAndCreatesTheFolder) {
    testing_support::TempDir home;
    testing_support::TempDir xdg;
    struct Case {
        const char* name;
        std::optional<std::string> xdgDataHome;
        std::string expected;
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME", xdg.Path() + "/deep/data", xdg.Path() + "/deep/data/knuckle-alley"},
        {"unset", std::nullopt, home.Path() + "/.local/share/knuckle-alley"},
        {"empty", std::string{}, home.Path() + "/.local/share/knuckle-alley"},
        {"relative (invalid, ignored)", std::string("rel/data"), home.Path() + "/.local/share/knuckle-alley"},
    };
    const ScopedEnv homeEnv("HOME", home.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(engine::DefaultDataDir(), c.expected);
        struct stat info {};
        // In the first case neither deep nor data exists beforehand, so the parents must be
        // created too.
        ASSERT_EQ(::stat(c.expected.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
    }
}

TEST(DataDirTest, AFolderThatCannotBeCreatedGivesAnEmptyPath) {
    testing_support::TempDir home;
    // A regular file as the base makes creating a folder below it fail whatever the user's
    // permissions.
    testing_support::WriteFileBytes(home.File("blocker"), "a file where a folder should go");
    const ScopedEnv xdgEnv("XDG_DATA_HOME", home.File("blocker"));
    EXPECT_EQ(engine::DefaultDataDir(), "");
}

} // namespace
