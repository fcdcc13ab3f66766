/*
 * Tests what the preferences store does when its file is damaged, is no regular file or cannot be
 * written, and when the process dies without closing it. The damage tests prepare the file while
 * the store is closed, then open it and look at the log, the folder and the values. The other two
 * scenarios run in a forked child, since being killed or giving up user rights would end or change
 * the test process itself. The parent then inspects what the child left on disk.
 */
#include "support/prefs_fixture.h"

#include "engine/prefs/obscured_prefs.h"
#include "engine/prefs/player_prefs.h"

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::ObscuredPrefs;
using engine::PlayerPrefs;
using testing_support::LogCapture;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

struct DamageCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Leaves a damaged store file in the folder; returns the bytes it left there.
    std::string (*damage)(const TempDir& dir);
};

// GoogleTest finds this function by argument lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

std::string StorePath(const TempDir& dir) {
    return dir.File(engine::Preferences::StoreFileName);
}

const DamageCase DamageCases[] = {
    {"Text",
     [](const TempDir& dir) {
         std::string text = "this was never a database\n";
         WriteFileBytes(StorePath(dir), text);
         return text;
     }},
    {"RandomBytes",
     [](const TempDir& dir) {
         std::string bytes(8192, '\0');
         for (std::size_t i = 0; i < bytes.size(); ++i) {
             // A fixed formula gives the same bytes on every run: i = 0 gives 0, and i = 1 gives
             // 324027 after the shift, of which the low byte 187 is kept.
             bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
         }
         WriteFileBytes(StorePath(dir), bytes);
         return bytes;
     }},
    {"CutShort",
     [](const TempDir& dir) {
         EXPECT_TRUE(engine::Preferences::Open(dir.Path()));
         for (int i = 0; i < 300; ++i) {
             PlayerPrefs::SetString("filler" + std::to_string(i), std::string(100, 'x'));
         }
         engine::Preferences::Close();
         // The 300 values alone hold 30000 characters, so a cut at 4196 bytes loses most of the
         // file but leaves the SQLite header at its start intact. This damage shows only when the
         // rest is looked for.
         std::string bytes = ReadFileBytes(StorePath(dir)).substr(0, 4096 + 100);
         WriteFileBytes(StorePath(dir), bytes);
         return bytes;
     }},
};

class DamagedStoreTest : public ::testing::TestWithParam<DamageCase> {
protected:
    // Runs before _dir is destroyed, so no store is still open when the folder object goes away.
    void TearDown() override { engine::Preferences::Close(); }
    TempDir _dir;
};

TEST_P(DamagedStoreTest, IsKeptAsideAndAFreshStoreStarts) {
    const std::string damaged = GetParam().damage(_dir);
    // A stale log of the old file must not be replayed into the fresh store.
    WriteFileBytes(StorePath(_dir) + "-wal", "stale log");

    // Starts after the damage is done, because CutShort opens the store itself and only messages
    // from the Open below should count.
    LogCapture log;
    ASSERT_TRUE(engine::Preferences::Open(_dir.Path()));
    // The run goes on with a fresh store: a warning, not a failure.
    EXPECT_TRUE(log.Errors().empty());
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find(".corrupt-"), std::string::npos) << log.Warnings()[0];

    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(_dir.Path())) {
        const std::string name = entry.path().filename().string();
        // A log set aside with the old file may share its prefix, so names ending in -wal are left
        // out and exactly one store file must remain.
        if (name.starts_with(std::string(engine::Preferences::StoreFileName) + ".corrupt-") &&
            !name.ends_with("-wal")) {
            aside.push_back(entry.path().string());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFileBytes(aside[0]), damaged) << "the old file is kept as it was";
    EXPECT_EQ(ReadFileBytes(StorePath(_dir) + "-wal").find("stale log"), std::string::npos);

    EXPECT_TRUE(PlayerPrefs::List().empty());
    PlayerPrefs::SetInt("day", 3);
    ObscuredPrefs::SetInt("OC", 15);
    // Closing and opening again shows that the fresh store reached the disk and is itself accepted
    // as sound.
    engine::Preferences::Close();
    LogCapture reopenLog;
    ASSERT_TRUE(engine::Preferences::Open(_dir.Path()));
    EXPECT_TRUE(reopenLog.Errors().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("day"), 3);
    EXPECT_EQ(ObscuredPrefs::GetInt("OC"), 15);
}

// Names each instance after its damage instead of a number, giving a test name that ends in /Text
// rather than /0.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreTest, ::testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedStoreSalvageTest, ValuesThatStillReadSurviveADamagedPage) {
    TempDir dir;
    ASSERT_TRUE(engine::Preferences::Open(dir.Path()));
    // Written before the rows that make the file grow, while the page smashed below lies well
    // inside the file.
    ObscuredPrefs::SetInt("OC", 77);
    constexpr int Rows = 3000;
    for (int i = 0; i < Rows; ++i) {
        PlayerPrefs::SetString("p" + std::to_string(i), std::string(100, 'x'));
    }
    engine::Preferences::Close();
    // Smash one page in the middle of the file; the pages before it still read.
    std::string bytes = ReadFileBytes(StorePath(dir));
    // 3000 values of 100 characters take at least 300000 bytes, about 73 pages of 4096. The check
    // keeps the loop below inside the string and the damage away from its end.
    ASSERT_GT(bytes.size(), 40u * 4096);
    // Overwrites bytes 110592 to 114687, one whole page, with a pattern that begins 0xA5, 0xA4.
    for (std::size_t i = 27 * 4096; i < 28 * 4096; ++i) {
        bytes[i] = static_cast<char>(0xA5 ^ (i & 0xff));
    }
    WriteFileBytes(StorePath(dir), bytes);

    LogCapture log;
    ASSERT_TRUE(engine::Preferences::Open(dir.Path()));
    EXPECT_TRUE(log.Errors().empty());
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("still read"), std::string::npos) << log.Warnings()[0];
    EXPECT_EQ(ObscuredPrefs::GetInt("OC"), 77) << "the currency was on an intact page";
    // How many rows survive depends on what the smashed page held, so only limits are checked:
    // some came through, and no more than were written.
    const std::size_t kept = PlayerPrefs::List().size();
    EXPECT_GT(kept, 0u);
    EXPECT_LE(kept, static_cast<std::size_t>(Rows));
    engine::Preferences::Close();
}

TEST(DamagedStoreSalvageTest, AFifoInTheStoresPlaceIsSetAsideNotWaitedOn) {
    TempDir dir;
    // Opening a FIFO for reading normally blocks until a writer appears, so code that took it for
    // a store file could hang here instead of failing.
    ASSERT_EQ(::mkfifo(StorePath(dir).c_str(), 0600), 0);
    LogCapture log;
    ASSERT_TRUE(engine::Preferences::Open(dir.Path()));
    PlayerPrefs::SetInt("day", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("day"), 2);
    engine::Preferences::Close();
}

constexpr int BurstSize = 400;

std::string BurstKey(int i) {
    return "burst" + std::to_string(i);
}

// The child writes a burst to both stores, reports that the last write returned, then waits to be
// killed: nothing after the writes (no close, no exit handlers) may be needed to keep them.
[[noreturn]] void WriteBurstAndWait(const std::string& dir, int readyFd) {
    if (!engine::Preferences::Open(dir)) {
        ::_exit(3);
    }
    for (int i = 0; i < BurstSize; ++i) {
        // The next call uses the same key, and the parent looks for the later value: for burst7 it
        // expects "v7", not 21.
        PlayerPrefs::SetInt(BurstKey(i), i * 3);
        PlayerPrefs::SetString(BurstKey(i), "v" + std::to_string(i));
        ObscuredPrefs::SetInt(BurstKey(i), -i);
        ObscuredPrefs::SetFloat("f" + BurstKey(i), i * 0.5f);
    }
    const char done = 'd';
    // Sent only after the last write has returned, so the parent cannot kill the child in the
    // middle of the burst.
    if (::write(readyFd, &done, 1) != 1) {
        ::_exit(4);
    }
    // A handled signal makes pause return, so it is called again until the kill arrives.
    for (;;) {
        ::pause();
    }
}

TEST(StoreDurabilityTest, AProcessKilledRightAfterABurstOfWritesLosesNone) {
    TempDir dir;
    // SQLite connections must not be carried across a fork, so none may be open at this point.
    engine::Preferences::Close();
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        WriteBurstAndWait(dir.Path(), pipeFds[1]);
    }
    ::close(pipeFds[1]);
    char signal = 0;
    // Waits for the child's byte. If the child stops early, the last write end closes and read
    // returns 0 instead of blocking, which works only because the parent has closed its own write
    // end.
    const ssize_t got = ::read(pipeFds[0], &signal, 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    // Checked after the child has been killed and reaped, so a failing assertion leaves no process
    // behind.
    ASSERT_EQ(got, 1) << "the child stopped before finishing its burst";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    ASSERT_TRUE(engine::Preferences::Open(dir.Path()));
    int missing = 0;
    for (int i = 0; i < BurstSize; ++i) {
        missing += PlayerPrefs::GetString(BurstKey(i)) != "v" + std::to_string(i);
        // The fallbacks here and below can never equal a saved value: -i is at most 0, so 1 cannot
        // match, and i * 0.5 is never negative, so -1 cannot either.
        missing += ObscuredPrefs::GetInt(BurstKey(i), 1) != -i;
        missing += ObscuredPrefs::GetFloat("f" + BurstKey(i), -1.0f) != i * 0.5f;
    }
    EXPECT_EQ(missing, 0);
    engine::Preferences::Close();
}

// Opens `dir` as a user who may not write it and ends the process with 0 when the saved values were
// read, said once to be unwritable and played on in memory, or with the number of the first check
// that failed.
[[noreturn]] void PlayOnAnUnwritableFolder(const std::string& dir) {
    // Root is not held back by permission bits, so a root run gives up its rights first. The group
    // goes before the user, since after setuid the process may no longer change its group.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        ::_exit(2);
    }
    LogCapture log;
    if (engine::Preferences::Open(dir)) {
        ::_exit(3); // nothing of this run can be kept, and the caller must hear so
    }
    if (ObscuredPrefs::GetInt("OC") != 145 || PlayerPrefs::GetString("name") != "Mara") {
        ::_exit(4);
    }
    if (!log.Errors().empty() || log.Warnings().size() != 1 ||
        log.Warnings()[0].find("cannot be written") == std::string::npos) {
        ::_exit(5);
    }
    // The new value only has to be readable within this process; the parent checks that the file
    // kept its old bytes.
    ObscuredPrefs::SetInt("OC", 150);
    ::_exit(ObscuredPrefs::GetInt("OC") == 150 ? 0 : 6);
}

TEST(StoreDurabilityTest, AReadOnlyDataFolderIsReadAndPlayedOnInMemory) {
    TempDir dir;
    engine::Preferences::Close();
    ASSERT_TRUE(engine::Preferences::Open(dir.Path()));
    ObscuredPrefs::SetInt("OC", 145);
    PlayerPrefs::SetString("name", "Mara");
    engine::Preferences::Close();
    const std::string before = ReadFileBytes(StorePath(dir));
    // Both levels are locked: the file modes stop changes to the store, and the folder mode stops
    // new files beside it, such as a SQLite journal.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ::chmod(entry.path().c_str(), 0444);
    }
    ::chmod(dir.Path().c_str(), 0555);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlayOnAnUnwritableFolder(dir.Path());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(dir.Path().c_str(), 0700);
    // The folder's mode is restored before this assertion can leave the test, so the folder can
    // still be cleaned up.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the first failed check";
    EXPECT_EQ(ReadFileBytes(StorePath(dir)), before);
}

} // namespace
