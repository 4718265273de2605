// The stored display placement settings: a document decodes as a list exactly when it is a JSON
// array; every element either decodes or is kept unchanged as unreadable, one error each; what
// decodes holds only known cases; written back (settings, then the unreadable elements) and read
// again, the same settings and the same unreadable elements come out.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/displays/ScreenDeviceConfig.h"

#include <QJsonDocument>

namespace {

using kestrin::ScreenDeviceConfig;

} // namespace

LUMARO_FUZZ_TARGET(screen_device_configs)
{
    const auto list = ScreenDeviceConfig::decodeList(input);
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(input, &error);
    const bool isArray = error.error == QJsonParseError::NoError && document.isArray();
    FUZZ_CHECK(list.isArray == isArray);
    if (!isArray) {
        FUZZ_CHECK(list.configs.isEmpty() && list.unreadable.isEmpty());
        FUZZ_CHECK(list.errors.size() == 1);
        return;
    }
    const QJsonArray array = document.array();
    FUZZ_CHECK(list.configs.size() + list.unreadable.size() == array.size());
    FUZZ_CHECK(list.errors.size() == list.unreadable.size());
    for (const ScreenDeviceConfig &config : list.configs) {
        FUZZ_CHECK(
            ScreenDeviceConfig::placementFromRaw(ScreenDeviceConfig::rawValue(config.placement))
            == config.placement);
        FUZZ_CHECK(ScreenDeviceConfig::edgeDistanceFromRaw(
                       ScreenDeviceConfig::rawValue(config.edgeDistance))
            == config.edgeDistance);
        const auto again = ScreenDeviceConfig::decode(config.encode());
        FUZZ_CHECK(std::holds_alternative<ScreenDeviceConfig>(again));
        FUZZ_CHECK(std::get<ScreenDeviceConfig>(again) == config);
    }
    for (const QJsonValue &value : list.unreadable)
        FUZZ_CHECK(std::holds_alternative<QString>(ScreenDeviceConfig::decode(value)));

    const QByteArray written = ScreenDeviceConfig::encodeList(list.configs, list.unreadable);
    const auto back = ScreenDeviceConfig::decodeList(written);
    FUZZ_CHECK_MSG(back.isArray, QString::fromUtf8(written));
    FUZZ_CHECK(back.configs == list.configs);
    FUZZ_CHECK(back.unreadable == list.unreadable);
}
