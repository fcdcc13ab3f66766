/*
 * Tests the obscured preference store: typed round trips, separation from the plain store,
 * unreadable bytes on disk, and recovery when values or the key file are damaged. Most tests write
 * through ObscuredPrefs, close or reopen the preferences, and read again, so the result comes from
 * the file. The tamper cases edit rows through the raw store while the preferences are closed.
 * Damage must cost only the affected values, which then read as their defaults, and must leave the
 * store writable.
 */
#include "support/prefs_fixture.h"

#include "engine/prefs/obscured_prefs.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/private/prefs_store.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

using engine::ObscuredPrefs;
using engine::PlayerPrefs;
using testing_support::LogCapture;
using testing_support::PrefsTest;
using testing_support::ReadFileBytes;

using ObscuredStoreTest = PrefsTest;

TEST_F(ObscuredStoreTest, ValuesSurviveReopening) {
    ObscuredPrefs::SetInt("OC", 900);
    ObscuredPrefs::SetInt("neg", -7);
    ObscuredPrefs::SetFloat("ratio", 0.3f);
    // Writes the same key a second time; the listing of three entries below shows that the value
    // was replaced and no row was added.
    ObscuredPrefs::SetInt("OC", 901);
    Reopen();
    EXPECT_EQ(ObscuredPrefs::GetInt("OC"), 901);
    EXPECT_EQ(ObscuredPrefs::GetInt("neg"), -7);
    EXPECT_EQ(ObscuredPrefs::GetFloat("ratio"), 0.3f);
    EXPECT_EQ(ObscuredPrefs::GetInt("ratio", -1), -1) << "a float must not read as a cut int";
    EXPECT_EQ(ObscuredPrefs::GetFloat("OC"), 901.0f);
    // Starts at -1 so that the 0 expected below proves List filled it in.
    int unreadable = -1;
    const std::vector<engine::PrefEntry> listed = ObscuredPrefs::List(&unreadable);
    EXPECT_EQ(unreadable, 0);
    ASSERT_EQ(listed.size(), 3u);
    // In byte order capitals come before small letters, so OC is listed ahead of neg and ratio.
    EXPECT_EQ(listed[0].key, "OC");
    EXPECT_EQ(std::get<int>(listed[0].value), 901);
}

TEST_F(ObscuredStoreTest, TheSameKeyInBothStoresStaysIndependent) {
    PlayerPrefs::SetInt("Mu", 1);
    ObscuredPrefs::SetInt("Mu", 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Mu"), 1);
    // The default of 5 differs from the stored 0, so a stored zero cannot be mistaken for a
    // missing key.
    EXPECT_EQ(ObscuredPrefs::GetInt("Mu", 5), 0);

    ObscuredPrefs::DeleteKey("Mu");
    EXPECT_FALSE(ObscuredPrefs::HasKey("Mu"));
    EXPECT_TRUE(PlayerPrefs::HasKey("Mu"));

    ObscuredPrefs::SetInt("Mu", 3);
    // DeleteAll is tried from both sides: here the plain value must survive, and below the
    // obscured one must.
    ObscuredPrefs::DeleteAll();
    EXPECT_EQ(PlayerPrefs::GetInt("Mu"), 1);
    PlayerPrefs::SetInt("So", 1);
    ObscuredPrefs::SetInt("So", 4);
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(ObscuredPrefs::GetInt("So"), 4);
}

TEST_F(ObscuredStoreTest, NeitherKeysNorValuesAreStoredInClear) {
    // The four bytes of this value all differ, which makes a chance match in the file unlikely and
    // lets the two byte orders be told apart.
    ObscuredPrefs::SetInt("SecretOrangeBalance", 0x7a5b3c1d);
    PlayerPrefs::SetString("VisiblePlainKey", "visible");
    // With write-ahead logging, SQLite can hold recent pages in the -wal file before they reach
    // the main one, so both are searched.
    const std::string bytes = ReadFileBytes(StoreFile()) + ReadFileBytes(StoreFile() + "-wal");
    ASSERT_NE(bytes.find("VisiblePlainKey"), std::string::npos) << "the scan must see written pages";
    EXPECT_EQ(bytes.find("SecretOrangeBalance"), std::string::npos);
    // SQLite writes integers big-endian while a raw memory copy on common machines is
    // little-endian, so either order would give the value away.
    const char little[] = {0x1d, 0x3c, 0x5b, 0x7a};
    const char big[] = {0x7a, 0x5b, 0x3c, 0x1d};
    EXPECT_EQ(bytes.find(std::string(little, 4)), std::string::npos);
    EXPECT_EQ(bytes.find(std::string(big, 4)), std::string::npos);
}

TEST_F(ObscuredStoreTest, TheKeyFileIsOwnerOnlyAndWidenedModesAreTightened) {
    struct stat info {};
    ASSERT_EQ(::stat(KeyFile().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ObscuredPrefs::SetInt("OC", 12);
    // Opens the key file to other readers. Reopening must narrow it to 0600 again and keep the
    // same key, or the 12 stored above would no longer read back.
    ASSERT_EQ(::chmod(KeyFile().c_str(), 0644), 0);
    Reopen();
    ASSERT_EQ(::stat(KeyFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ObscuredPrefs::GetInt("OC"), 12);
}

// Edits made to the file behind the game's back, through the raw store.
enum class Tamper { FlipNonce, FlipCiphertext, FlipTag, Truncate, Empty, SwapWithOtherKey, OtherInstallKey };

struct TamperCase {
    const char* name;
    Tamper tamper;
};

class ObscuredTamperTest : public PrefsTest, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(ObscuredTamperTest, ATamperedValueReadsAsAbsentAndIsLoggedOnce) {
    ObscuredPrefs::SetInt("OC", 900);
    ObscuredPrefs::SetInt("DIFF", 2);
    // The preferences are closed before the raw store opens the same file, and the block below
    // ends the raw store before they open again.
    engine::Preferences::Close();
    {
        auto raw = engine::prefs_detail::PrefsStore::OpenFile(StoreFile());
        ASSERT_NE(raw, nullptr);
        std::vector<engine::prefs_detail::ObscuredRow> rows = raw->ListObscured();
        ASSERT_EQ(rows.size(), 2u);
        // Which row is "OC" is hidden; tamper both the same way so the outcome does not depend on it.
        std::vector<engine::prefs_detail::Bytes> payloads;
        for (auto& row : rows) {
            auto& p = row.payload;
            // The offsets follow the payload layout: nonce at the front, ciphertext at byte 24,
            // tag at the end. Each flip changes one bit and keeps the length, so only a check of
            // the contents can notice it.
            switch (GetParam().tamper) {
            case Tamper::FlipNonce:
                p[0] ^= 1;
                break;
            case Tamper::FlipCiphertext:
                p[24] ^= 0x80;
                break;
            case Tamper::FlipTag:
                p.back() ^= 1;
                break;
            case Tamper::Truncate:
                p.resize(p.size() / 2);
                break;
            case Tamper::Empty:
                p.clear();
                break;
            // The swap and the foreign key leave the payload bytes as they are; their change is
            // made further down.
            default:
                break;
            }
            payloads.push_back(p);
        }
        if (GetParam().tamper == Tamper::SwapWithOtherKey) {
            // Each payload is still intact but now sits under the other key's id. It must be
            // refused, so a payload has to be bound to the key it was written for.
            std::swap(payloads[0], payloads[1]);
        }
        if (GetParam().tamper != Tamper::OtherInstallKey) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                raw->SetObscured(rows[i].id, payloads[i]);
            }
        }
    }
    if (GetParam().tamper == Tamper::OtherInstallKey) {
        // The save copied from another install, without that install's key.
        ASSERT_EQ(std::remove(KeyFile().c_str()), 0);
    }
    ASSERT_TRUE(engine::Preferences::Open(_dir.Path()));
    // Capture starts after Open, so only messages caused by reading are counted.
    LogCapture log;
    // OC is looked up three times and DIFF once before List goes over both rows, yet the log may
    // hold only two lines, one for each entry.
    EXPECT_EQ(ObscuredPrefs::GetInt("OC"), 0);
    EXPECT_EQ(ObscuredPrefs::GetInt("OC", 5), 5);
    EXPECT_FALSE(ObscuredPrefs::HasKey("OC"));
    EXPECT_EQ(ObscuredPrefs::GetFloat("DIFF"), 0.0f);
    int unreadable = 0;
    EXPECT_TRUE(ObscuredPrefs::List(&unreadable).empty());
    // List counts rows it cannot read even in the foreign key case, where the lookups by name log
    // nothing.
    EXPECT_EQ(unreadable, 2);
    if (GetParam().tamper == Tamper::OtherInstallKey) {
        EXPECT_TRUE(log.Lines().empty()) << "a key unknown to this install is simply absent";
    } else {
        EXPECT_EQ(log.Lines().size(), 2u) << "one line per damaged entry, however often it is read";
        EXPECT_TRUE(log.Contains("\"OC\""));
    }
    EXPECT_TRUE(log.Errors().empty());

    // Writing the key again makes it whole.
    ObscuredPrefs::SetInt("OC", 40);
    EXPECT_EQ(ObscuredPrefs::GetInt("OC"), 40);
}

INSTANTIATE_TEST_SUITE_P(Edits, ObscuredTamperTest,
                         ::testing::Values(TamperCase{"FlipNonce", Tamper::FlipNonce},
                                           TamperCase{"FlipCiphertext", Tamper::FlipCiphertext},
                                           TamperCase{"FlipTag", Tamper::FlipTag},
                                           TamperCase{"Truncate", Tamper::Truncate},
                                           TamperCase{"Empty", Tamper::Empty},
                                           TamperCase{"SwapWithOtherKey", Tamper::SwapWithOtherKey},
                                           TamperCase{"OtherInstallKey", Tamper::OtherInstallKey}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObscuredStoreTest, ADamagedKeyFileIsKeptAsideAndReplaced) {
    ObscuredPrefs::SetInt("OC", 900);
    engine::Preferences::Close();
    testing_support::WriteFileBytes(KeyFile(), "short");
    LogCapture log;
    ASSERT_TRUE(engine::Preferences::Open(_dir.Path()));
    // Replacing the key loses every obscured value, so it is reported as an error, unlike a single
    // damaged entry.
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(ObscuredPrefs::GetInt("OC"), 0);
    // Surviving another reopen shows that the replacement key was saved and not just held in
    // memory.
    ObscuredPrefs::SetInt("OC", 5);
    Reopen();
    EXPECT_EQ(ObscuredPrefs::GetInt("OC"), 5);
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(_dir.Path())) {
        const std::string name = entry.path().filename().string();
        // The part of the name after the prefix is left open. Comparing the contents shows that
        // the damaged bytes themselves were kept.
        keptAside |= name.starts_with(std::string(engine::Preferences::KeyFileName) + ".corrupt-") &&
                     ReadFileBytes(entry.path().string()) == "short";
    }
    EXPECT_TRUE(keptAside);
}

} // namespace

namespace {

// Opening a FIFO for reading normally blocks until a writer appears, so a plain open of the key
// path would hang here at start-up.
TEST_F(ObscuredStoreTest, AFifoInTheKeysPlaceIsSetAsideNotWaitedOn) {
    engine::Preferences::Close();
    std::filesystem::remove(KeyFile());
    ASSERT_EQ(::mkfifo(KeyFile().c_str(), 0600), 0);
    LogCapture log;
    ASSERT_TRUE(engine::Preferences::Open(_dir.Path()));
    ObscuredPrefs::SetInt("OC", 12);
    Reopen();
    EXPECT_EQ(ObscuredPrefs::GetInt("OC"), 12);
}

} // namespace
