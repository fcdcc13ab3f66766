#pragma once

#include "support/temp_content.h"

#include "engine/prefs/preferences.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace testing_support {

// A store opened in its own temporary data folder.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::Preferences::Open(_dir.Path())); }
    void TearDown() override { engine::Preferences::Close(); }
    // Closes and opens the same folder again, as a new run of the game would.
    void Reopen() {
        engine::Preferences::Close();
        ASSERT_TRUE(engine::Preferences::Open(_dir.Path()));
    }
    std::string StoreFile() const { return _dir.File(engine::Preferences::StoreFileName); }
    std::string KeyFile() const { return _dir.File(engine::Preferences::KeyFileName); }

    TempDir _dir;
};

} // namespace testing_support
