/*
 * Pins down the SoundEffect catalogue: 36 entries stored in enum order, each with a distinct raw
 * value that is its file name. Each raw value round-trips through fromRaw from both
 * std::string_view and QString. The tests also check that fromRaw matches only exact text and that
 * hashing uses the raw value, so effects and their file names hash alike.
 */
#include "Sonvel/src/SoundEffect.h"

#include <QSet>

#include <gtest/gtest.h>

#include <set>

using sonvel::SoundEffect;

TEST(SoundEffect, RawValuesAreTheFileNamesInDeclarationOrder)
{
    // The count is fixed, so adding or removing an effect means changing this number.
    ASSERT_EQ(sonvel::kSoundEffects.size(), 36u);
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < sonvel::kSoundEffects.size(); ++i) {
        const auto &entry = sonvel::kSoundEffects[i];
        // Entry i must hold enum value i, so indexing kSoundEffects by an effect's value finds
        // that effect.
        EXPECT_EQ(static_cast<std::size_t>(entry.effect), i) << entry.rawValue;
        // insert's second is false for a raw value already seen.
        EXPECT_TRUE(seen.insert(entry.rawValue).second) << "duplicate " << entry.rawValue;
        EXPECT_EQ(sonvel::fromRaw(entry.rawValue), entry.effect);
        // Also round-trips through the QString form.
        EXPECT_EQ(sonvel::fromRaw(sonvel::rawValueString(entry.effect)), entry.effect);
    }
    EXPECT_EQ(sonvel::rawValue(SoundEffect::accept), "2022-accept.wav");
    EXPECT_EQ(sonvel::rawValue(SoundEffect::tittleWhoosh), "2022-tittle-whoosh.wav");
    EXPECT_EQ(sonvel::rawValue(SoundEffect::keyPull), "keyPull.m4a");
    EXPECT_EQ(sonvel::rawValue(SoundEffect::keyPush), "keyPush.m4a");
    EXPECT_EQ(sonvel::rawValue(SoundEffect::cutePopUp), "2022-cute-pop-up.wav");
    EXPECT_EQ(sonvel::rawValue(SoundEffect::fastSpring), "2022-fast-spring.wav");
    EXPECT_EQ(sonvel::rawValue(SoundEffect::pop8), "pop8.wav");
    EXPECT_EQ(sonvel::rawValue(SoundEffect::whoo5), "whoo5.wav");
}

TEST(SoundEffect, FromRawIsExactAndCaseSensitive)
{
    struct Case
    {
        const char *raw;
        std::optional<SoundEffect> expected;
    };
    // No trimming, no case folding, no case names, and no match without the extension.
    const Case cases[] = {
        {"pop8.wav", SoundEffect::pop8},
        {"keyPush.m4a", SoundEffect::keyPush},
        {"2022-tittle-whoosh.wav", SoundEffect::tittleWhoosh},
        {"pop8", std::nullopt}, // no lookup without the extension
        {"POP8.WAV", std::nullopt}, // nor in another case
        {"Pop8.wav", std::nullopt},
        {"keypush.m4a", std::nullopt},
        {"keyPush.wav", std::nullopt},
        {"2022-tittle-whoosh", std::nullopt},
        {"2022-title-whoosh.wav", std::nullopt},
        {"tittleWhoosh", std::nullopt}, // nor by case name
        {" pop8.wav", std::nullopt},
        {"pop8.wav ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sonvel::fromRaw(std::string_view(c.raw)), c.expected) << c.raw;
        EXPECT_EQ(sonvel::fromRaw(QString::fromUtf8(c.raw)), c.expected) << c.raw;
    }
}

TEST(SoundEffect, HashesAsItsRawValue)
{
    // With the same seed, an effect and its raw value hash alike.
    EXPECT_EQ(qHash(SoundEffect::pop8, 7), qHash(QStringLiteral("pop8.wav"), 7));
    // The repeated pop8 collapses, which leaves two members.
    QSet<SoundEffect> set {SoundEffect::pop8, SoundEffect::pop8, SoundEffect::keyPush};
    EXPECT_EQ(set.size(), 2);
}
