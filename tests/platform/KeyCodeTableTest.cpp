/*
 * Tests the table between virtual key codes below 128 and X key codes. Known pairs must map both
 * ways, and every defined entry must round-trip without two virtual codes sharing one X code.
 */
#include "platform/KeyCodeTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform::keycodes;

TEST(KeyCodeTable, KnownPositions)
{
    struct Case
    {
        std::uint16_t virtualCode;
        std::uint8_t xCode;
    } cases[] = {{0x00, 38} /* a */, {0x0C, 24} /* q */, {0x24, 36} /* Return */,
                 {0x31, 65} /* space */, {0x35, 9} /* Escape */, {0x7E, 111} /* Up */,
                 {0x7B, 113} /* Left */, {0x7A, 67} /* F1 */, {0x12, 10} /* 1 */};
    for (const Case &c : cases) {
        EXPECT_EQ(xKeyCode(c.virtualCode), c.xCode) << c.virtualCode;
        EXPECT_EQ(virtualKeyCode(c.xCode), c.virtualCode) << int(c.xCode);
    }
}

TEST(KeyCodeTable, IsABijectionWhereDefined)
{
    std::set<std::uint8_t> seen;
    // Walks every virtual code from 0 to 127 and skips those with no X code.
    for (std::uint16_t v = 0; v < 128; ++v) {
        auto x = xKeyCode(v);
        if (!x)
            continue;
        EXPECT_TRUE(seen.insert(*x).second) << "two virtual codes on one X code " << int(*x);
        EXPECT_EQ(virtualKeyCode(*x), v);
    }
    // Out-of-table inputs give nullopt: 0x3F has no entry, X code 0 maps to nothing, and 500 lies
    // past the table.
    EXPECT_FALSE(xKeyCode(0x3F).has_value()) << "Fn has no key of its own";
    EXPECT_FALSE(virtualKeyCode(0).has_value());
    EXPECT_FALSE(xKeyCode(500).has_value());
}
