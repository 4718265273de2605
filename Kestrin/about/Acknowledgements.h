#pragma once

#include <QString>

#include <optional>

namespace kestrin {

// The notices of the libraries the program ships with, from the library bundle
// ("Acknowledgements.txt" of the current localisation, else English). Empty when missing.
std::optional<QString> bundledAcknowledgements();

} // namespace kestrin
