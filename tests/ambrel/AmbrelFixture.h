/*
 * Gives each test a fresh engine over an in-memory defaults store and a virtual clock. Engine
 * writes are deferred on that clock, so tests call settle, or advance time by the write delay,
 * before reading the store. runVersion swaps in an engine for another marketing version.
 * storeCounter plants an action counter as raw bytes, the way the engine stores it.
 */
#pragma once

#include "Ambrel/src/Ambrel.h"

#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

// An engine on an in-memory store and the fake clock, running version 1.4.2 build 7.
class AmbrelFixture : public ::testing::Test
{
protected:
    static platform::BundleInfo bundle(const QString &version)
    {
        platform::BundleInfo info;
        info.name = QStringLiteral("Lumaro");
        info.marketingVersion = version;
        info.buildNumber = QStringLiteral("7");
        info.identifier = QStringLiteral("app.lumaro.Lumaro");
        return info;
    }

    void runVersion(const QString &version)
    {
        engine = std::make_unique<ambrel::Ambrel>(defaults, time, bundle(version));
    }

    // Lets every pending write land.
    void settle() { time.advance(ambrel::Ambrel::kWriteDelay); }

    // Stores the value as eight bytes, least significant first: 5 becomes 05 followed by seven
    // zero bytes, and -2 becomes fe followed by seven ff bytes.
    void storeCounter(const QString &key, qint64 value)
    {
        QByteArray bytes(8, '\0');
        for (int i = 0; i < 8; ++i)
            bytes[i] = char((quint64(value) >> (8 * i)) & 0xff);
        defaults.set(key, bytes);
    }

    // Declared before engine so that both exist when engine's initializer takes them.
    platform::testing::VirtualTime time;
    platform::UserDefaults defaults;
    std::unique_ptr<ambrel::Ambrel> engine
        = std::make_unique<ambrel::Ambrel>(defaults, time, bundle(QStringLiteral("1.4.2")));
};
