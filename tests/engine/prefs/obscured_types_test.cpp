/*
 * Checks that the in-memory obscured number types return exactly what was put in while their own
 * bytes never show the plain value. The first test inspects the raw object bytes; the second
 * checks that the operators act on the real value.
 */
#include "engine/prefs/obscured_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

template <typename Obscured, typename T> bool HoldsPlainBytes(const Obscured& obscured, T value) {
    // The point is to look at the bytes the object holds, whatever its type says.
    unsigned char object[sizeof(Obscured)];
    std::memcpy(object, &obscured, sizeof object); // NOLINT(bugprone-undefined-memory-manipulation)
    // Looks at slots of the value's own size, offsets 0, 4, 8 and so on for a four-byte value; a
    // copy at an unaligned offset would go unnoticed.
    for (std::size_t at = 0; at + sizeof(T) <= sizeof object; at += sizeof(T)) {
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        if (std::memcmp(object + at, &value, sizeof(T)) == 0) {
            return true;
        }
    }
    return false;
}

TEST(ObscuredTypesTest, HoldValuesMaskedAndGiveThemBackExactly) {
    for (int value : {0, 1, -1, 900, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(value);
        engine::ObscuredInt held(value);
        EXPECT_EQ(held.Value(), value);
        EXPECT_FALSE(HoldsPlainBytes(held, value));
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): copying is the case
        const engine::ObscuredInt copy = held;
        EXPECT_EQ(static_cast<int>(copy), value);
    }
    for (float value : {0.0f, -0.0f, 0.3f, 72.5f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(value);
        engine::ObscuredFloat held(value);
        // Compares bit patterns because -0.0f equals 0.0f, which would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(held.Value()), std::bit_cast<std::uint32_t>(value));
        EXPECT_FALSE(HoldsPlainBytes(held, value));
    }
}

TEST(ObscuredTypesTest, ArithmeticWorksOnTheHiddenValue) {
    engine::ObscuredInt oranges = 40;
    oranges += 15;
    oranges -= 5;
    ++oranges;
    // 40 + 15 - 5 + 1 = 51.
    EXPECT_EQ(oranges, 51);
    oranges = 7;
    EXPECT_EQ(oranges.Value(), 7);
    engine::ObscuredFloat health = 72.5f;
    health -= 2.5f;
    // 72.5, 2.5 and 70 are exact in binary, so plain equality is enough.
    EXPECT_EQ(health, 70.0f);
}

} // namespace
