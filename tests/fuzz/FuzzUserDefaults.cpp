// The settings store reading a file, then a write and a fresh read: every value read the first
// time reads back equal, and every unreadable value is written back exactly as it was.
#include "tests/fuzz/FuzzTarget.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Marker key set between the two reads; it proves the write reached the file and is left out of
// the value comparisons.
const QString kWrittenKey = QStringLiteral("lumaro.fuzz.written");

// Stricter than QVariant equality: type ids must match at every level, so an integer 1 and a
// double 1.0 differ, and lists and maps are compared element by element under the same rule.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!sameValue(la[i], lb[i]))
                return false;
        return true;
    }
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        // QVariantMap keeps its keys sorted, so equal key sets give equal lists.
        if (ma.keys() != mb.keys())
            return false;
        for (auto it = ma.begin(); it != ma.end(); ++it)
            if (!sameValue(it.value(), mb.value(it.key())))
                return false;
        return true;
    }
    return a == b;
}

QString describe(const QVariant &v)
{
    // Wrapped in a one-element list so a lone number or string can still become a JSON document
    // for the failure message.
    return QString::fromUtf8(QJsonDocument::fromVariant(QVariantList {v}).toJson(
        QJsonDocument::Compact));
}

} // namespace

LUMARO_FUZZ_TARGET(user_defaults)
{
    QDir dir(lumaro::fuzz::scratchDirectory() + QStringLiteral("/user_defaults"));
    // Cleared first so a file moved aside by an earlier input cannot make the count below differ
    // from one.
    dir.removeRecursively();
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly));
        f.write(input);
    }

    QVariantMap first;
    {
        platform::UserDefaults store(path, nullptr);
        if (!QFile::exists(path)) {
            // Unreadable as a whole: moved aside untouched, never overwritten.
            const QStringList aside = dir.entryList({QStringLiteral("defaults.json.unreadable-*")});
            FUZZ_CHECK(aside.size() == 1);
            QFile f(dir.filePath(aside.first()));
            FUZZ_CHECK(f.open(QIODevice::ReadOnly) && f.readAll() == input);
            FUZZ_CHECK(store.keys().isEmpty());
            return;
        }
        for (const QString &key : store.keys())
            first.insert(key, store.object(key));
        store.set(kWrittenKey, true);
        // flush must succeed; the store is then destroyed at the closing brace, before the file is
        // read back.
        FUZZ_CHECK(store.flush());
    }

    QFile written(path);
    FUZZ_CHECK(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // Invalid JSON or a missing values object gives an empty object, and the loop over before then
    // checks nothing.
    const QJsonObject before
        = QJsonDocument::fromJson(input).object().value(QStringLiteral("values")).toObject();
    const QJsonObject after
        = QJsonDocument::fromJson(text).object().value(QStringLiteral("values")).toObject();

    platform::UserDefaults again(path, nullptr);
    FUZZ_CHECK(again.boolean(kWrittenKey) == true);
    for (auto it = first.begin(); it != first.end(); ++it) {
        if (it.key() == kWrittenKey)
            continue;
        FUZZ_CHECK_MSG(sameValue(again.object(it.key()), it.value()),
            it.key() + QStringLiteral(": ") + describe(it.value()) + QStringLiteral(" → ")
                + describe(again.object(it.key())));
    }
    // Every stored value that did not read is in the new file exactly as it was.
    for (auto it = before.begin(); it != before.end(); ++it) {
        // Keys the first store read are covered by the loop above; the rest are values the store
        // could not read.
        if (it.key() == kWrittenKey || first.contains(it.key()))
            continue;
        FUZZ_CHECK_MSG(after.value(it.key()) == it.value(), it.key());
        FUZZ_CHECK(!again.contains(it.key()));
    }
}
