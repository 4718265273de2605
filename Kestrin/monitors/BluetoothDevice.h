#pragma once

#include <QString>

namespace kestrin {

// A paired Bluetooth device as the Bluetooth daemon lists it.
struct BluetoothDevice
{
    QString objectPath;
    // "AA:BB:CC:DD:EE:FF"; empty when the daemon gave none.
    QString addressString;
    QString name;
    bool isConnected = false;

    friend bool operator==(const BluetoothDevice &, const BluetoothDevice &) = default;
};

} // namespace kestrin
