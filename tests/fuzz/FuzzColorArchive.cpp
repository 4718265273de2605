// The colour archive ("LCOL"): an archive that reads, archived again, reads as the same colour;
// an archive that reads is exactly as long as its colour space needs.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/foundation/UserDefaultsStorage.h"

namespace {

using kestrin::UserDefaultsStorage;

QString describe(const QColor &c)
{
    float v[5] = {};
    c.getRgbF(&v[0], &v[1], &v[2], &v[3]);
    return QStringLiteral("spec %1 rgba %2 %3 %4 %5")
        .arg(int(c.spec()))
        .arg(double(v[0]))
        .arg(double(v[1]))
        .arg(double(v[2]))
        .arg(double(v[3]));
}

} // namespace

LUMARO_FUZZ_TARGET(color_archive)
{
    const auto color = UserDefaultsStorage::unarchiveColor(input);
    if (!color)
        return;
    FUZZ_CHECK(color->isValid());
    const QByteArray archive = UserDefaultsStorage::archiveColor(*color);
    FUZZ_CHECK(archive.size() == input.size());
    FUZZ_CHECK(archive.left(6) == input.left(6));
    const auto again = UserDefaultsStorage::unarchiveColor(archive);
    FUZZ_CHECK(again.has_value());
    // QColor's == compares the stored components, so -0.0 and 0.0 are one colour here.
    FUZZ_CHECK_MSG(*again == *color, describe(*color) + QStringLiteral(" → ") + describe(*again));
}
