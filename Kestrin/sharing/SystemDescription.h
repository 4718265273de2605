#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrin {

// What the feedback footer says about the machine it runs on. Each reader is bounded and
// tolerant: a missing, oversized or malformed source gives its fallback, never an error.
struct SystemDescription
{
    // The distribution's PRETTY_NAME from os-release (/etc first, then /usr/lib); without one,
    // "Linux" and the kernel release.
    static QString operatingSystemName();
    // The machine's model from the firmware tables (DMI product name, or the device-tree model
    // on boards without DMI); empty when none is readable as UTF-8 text.
    static std::optional<QString> machineModel();
    // The machine field of uname ("x86_64", "aarch64").
    static QString hardwareName();

    // PRETTY_NAME of an os-release file's contents, unquoted and unescaped as the format
    // prescribes; empty when absent, blank, or not valid UTF-8.
    static std::optional<QString> prettyNameFromOsRelease(const QByteArray &contents);
    // One firmware text: trimmed, terminating NULs removed; empty when blank or not UTF-8.
    static std::optional<QString> firmwareText(const QByteArray &contents);
};

} // namespace kestrin
