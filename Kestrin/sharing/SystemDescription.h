#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrin {

// What the feedback footer says about the system it runs on. Each reader is bounded and
// tolerant: a missing, oversized or malformed source gives its fallback, never an error.
struct SystemDescription
{
    // The distribution's PRETTY_NAME from os-release (/etc first, then /usr/lib); without one,
    // "Linux" and the kernel release.
    static QString operatingSystemName();
    // The machine field of uname ("x86_64", "aarch64").
    static QString hardwareName();

    // PRETTY_NAME of an os-release file's contents, unquoted and unescaped as the format
    // prescribes; empty when absent, blank, or not valid UTF-8.
    static std::optional<QString> prettyNameFromOsRelease(const QByteArray &contents);
};

} // namespace kestrin
