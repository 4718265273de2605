/*
 * Bridges the sound catalogue to Qt strings. QString lookups go through UTF-8 to the table search,
 * and hashing uses the raw file name.
 */
#include "Sonvel/src/SoundEffect.h"

namespace sonvel {

std::optional<SoundEffect> fromRaw(const QString &raw)
{
    const QByteArray utf8 = raw.toUtf8();
    return fromRaw(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QString rawValueString(SoundEffect effect)
{
    const std::string_view raw = rawValue(effect);
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

size_t qHash(SoundEffect effect, size_t seed) noexcept
{
    return ::qHash(rawValueString(effect), seed);
}

} // namespace sonvel
