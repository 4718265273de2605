/*
 * Persists typed settings as an indented JSON file with a version and a "values" object, each
 * value wrapped as a kind tag and a payload. set() first normalises a value into a few stored
 * kinds, then checks estimated sizes so that the file stays under kMaxFileBytes. Writes are
 * coalesced through the scheduler, or made at once when there is none. Stored entries that cannot
 * be decoded are kept verbatim in m_unreadable and written back unchanged. Lookups fall back from
 * the store's own values to m_global, and a process-wide list of stores lets an exit handler write
 * pending changes.
 */
#include "platform/UserDefaults.h"

#include "platform/RegularFile.h"
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include <sys/stat.h>

namespace platform {

namespace {

// Written into each file and required on read: a file with any other version is treated as
// unreadable and moved aside.
constexpr int kFormatVersion = 1;

// A date must survive its text form: ISO 8601 in UTC with milliseconds, years 0…9999.
bool storableDate(const QDateTime &d)
{
    if (!d.isValid())
        return false;
    // Checked in UTC because encode() writes the UTC form, and converting can move a date across a
    // year boundary.
    const QDateTime utc = d.toUTC();
    return utc.date().year() >= 0 && utc.date().year() <= 9999;
}

QJsonValue encode(const QVariant &v)
{
    QJsonObject o;
    // Only the kinds that normalizedAt() produces get a tag. Any other type yields an object with
    // no kind, which decode() rejects.
    switch (v.typeId()) {
    case QMetaType::Bool:
        o[QStringLiteral("t")] = QStringLiteral("bool");
        o[QStringLiteral("v")] = v.toBool();
        break;
    case QMetaType::LongLong:
        // 64-bit integers as text: JSON numbers are doubles and lose digits past 2^53.
        o[QStringLiteral("t")] = QStringLiteral("int");
        o[QStringLiteral("v")] = QString::number(v.toLongLong());
        break;
    case QMetaType::ULongLong:
        o[QStringLiteral("t")] = QStringLiteral("uint");
        o[QStringLiteral("v")] = QString::number(v.toULongLong());
        break;
    case QMetaType::Double:
        o[QStringLiteral("t")] = QStringLiteral("real");
        o[QStringLiteral("v")] = v.toDouble();
        break;
    case QMetaType::QString:
        o[QStringLiteral("t")] = QStringLiteral("string");
        o[QStringLiteral("v")] = v.toString();
        break;
    case QMetaType::QByteArray:
        o[QStringLiteral("t")] = QStringLiteral("data");
        // Base64 keeps arbitrary bytes inside a JSON string.
        o[QStringLiteral("v")] = QString::fromLatin1(v.toByteArray().toBase64());
        break;
    case QMetaType::QDateTime:
        o[QStringLiteral("t")] = QStringLiteral("date");
        // The stored text always names the instant in UTC, whatever the writer's time zone.
        o[QStringLiteral("v")] = v.toDateTime().toUTC().toString(Qt::ISODateWithMs);
        break;
    case QMetaType::QVariantList: {
        QJsonArray a;
        for (const QVariant &e : v.toList())
            a.append(encode(e));
        o[QStringLiteral("t")] = QStringLiteral("array");
        o[QStringLiteral("v")] = a;
        break;
    }
    case QMetaType::QVariantMap: {
        QJsonObject m;
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            m[it.key()] = encode(it.value());
        o[QStringLiteral("t")] = QStringLiteral("dict");
        o[QStringLiteral("v")] = m;
        break;
    }
    default:
        break;
    }
    return o;
}

// Invalid QVariant for anything malformed.
QVariant decode(const QJsonValue &jv, int depth = 0)
{
    // depth counts nesting. Past kMaxDepth the value is rejected, which bounds the recursion on
    // deeply nested files.
    if (!jv.isObject() || depth > UserDefaults::kMaxDepth)
        return {};
    const QJsonObject o = jv.toObject();
    const QString t = o.value(QStringLiteral("t")).toString();
    const QJsonValue v = o.value(QStringLiteral("v"));
    bool ok = false;
    if (t == QLatin1String("bool") && v.isBool())
        return v.toBool();
    if (t == QLatin1String("int") && v.isString()) {
        // toLongLong fails on out-of-range text or stray characters, so such an entry becomes
        // unreadable rather than a wrong number.
        const qint64 n = v.toString().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    if (t == QLatin1String("uint") && v.isString()) {
        const quint64 n = v.toString().toULongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    // The finiteness check matches normalizedAt(), which refuses infinities and NaN on set.
    if (t == QLatin1String("real") && v.isDouble() && std::isfinite(v.toDouble()))
        return v.toDouble();
    if (t == QLatin1String("string") && v.isString())
        return v.toString();
    if (t == QLatin1String("data") && v.isString()) {
        // Any invalid Base64 character aborts decoding rather than being skipped.
        auto r = QByteArray::fromBase64Encoding(
            v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return r ? QVariant(*r) : QVariant();
    }
    if (t == QLatin1String("date") && v.isString()) {
        // A date the writer cannot write back would be lost at the next write: it is
        // unreadable, and kept as it was.
        QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        return storableDate(d) ? QVariant(d) : QVariant();
    }
    if (t == QLatin1String("array") && v.isArray()) {
        QVariantList list;
        for (const QJsonValue &e : v.toArray()) {
            QVariant d = decode(e, depth + 1);
            // One bad element makes the whole array unreadable. load() then keeps it verbatim
            // rather than writing it back with an element missing.
            if (!d.isValid())
                return {};
            list.append(d);
        }
        return list;
    }
    if (t == QLatin1String("dict") && v.isObject()) {
        QVariantMap map;
        const QJsonObject m = v.toObject();
        for (auto it = m.begin(); it != m.end(); ++it) {
            QVariant d = decode(it.value(), depth + 1);
            if (!d.isValid())
                return {};
            map.insert(it.key(), d);
        }
        return map;
    }
    return {};
}

// Equal kinds all the way down: QVariant's own == calls "4" and 4 equal.
bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    // Different kinds never compare equal, so replacing 4 with "4" counts as a change and is
    // written.
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList la = a.toList();
        const QVariantList lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!sameStoredValue(la[i], lb[i]))
                return false;
        return true;
    }
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        // QVariantMap iterates in key order, so the two maps are walked in step; any key mismatch
        // means the key sets differ.
        for (auto it = ma.begin(), jt = mb.begin(); it != ma.end(); ++it, ++jt)
            if (it.key() != jt.key() || !sameStoredValue(it.value(), jt.value()))
                return false;
        return true;
    }
    return a == b;
}

qsizetype approximateSize(const QVariant &v)
{
    // A rough in-memory size for the kMaxValueBytes limit: two bytes per UTF-16 unit for strings
    // and keys, the raw length for byte arrays, 8 for scalars, summed through containers.
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().size() * 2;
    case QMetaType::QByteArray:
        return v.toByteArray().size();
    case QMetaType::QVariantList: {
        qsizetype n = 0;
        for (const QVariant &e : v.toList())
            n += approximateSize(e);
        return n;
    }
    case QMetaType::QVariantMap: {
        qsizetype n = 0;
        const QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            n += it.key().size() * 2 + approximateSize(it.value());
        return n;
    }
    default:
        return 8;
    }
}

// Also called with no values, to measure the size of an empty file.
QJsonDocument fileDocument(const QJsonObject &values)
{
    QJsonObject root;
    root[QStringLiteral("version")] = kFormatVersion;
    root[QStringLiteral("values")] = values;
    return QJsonDocument(root);
}

// What one entry adds to the indented file, at most: its text as the only member of an object,
// each line one level deeper, as the file nests it under "values". For values kept as read.
qint64 encodedEntryBytes(const QString &key, const QJsonValue &encoded)
{
    const QByteArray text
        = QJsonDocument(QJsonObject {{key, encoded}}).toJson(QJsonDocument::Indented);
    // Qt's indented JSON uses 4 spaces a level. Adding 4 per newline pays for the extra level at
    // which the entry sits in the file.
    return text.size() + 4 * text.count('\n');
}

// Upper bounds of the indented text of encode(value) at an indentation level, counted without
// building it: a change of a large value is measured at the cost of a scan, not of an encoding.
qint64 jsonStringBytes(const QString &text)
{
    qint64 bytes = 2;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Control characters and lone surrogates may be written as \uXXXX.
        if (u < 0x20 || c.isSurrogate())
            bytes += 6;
        else if (u == u'"' || u == u'\\')
            bytes += 2;
        else
            bytes += u < 0x80 ? 1 : 3;
    }
    return bytes;
}

qint64 encodedBytes(const QVariant &v, int level)
{
    // The wrapper's members sit one level below the value's own level.
    const qint64 inner = 4 * (level + 1);
    qint64 value = 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        value = jsonStringBytes(v.toString());
        break;
    case QMetaType::QByteArray:
        // Base64 gives 4 characters per started group of 3 bytes, plus quotes: 10 bytes give 2 +
        // 4*4 = 18.
        value = 2 + 4 * ((v.toByteArray().size() + 2) / 3);
        break;
    case QMetaType::QVariantList: {
        // "[", then one line per element, then "]" at the level.
        value = 4 + inner;
        for (const QVariant &e : v.toList())
            value += 4 * (level + 2) + encodedBytes(e, level + 2) + 2;
        break;
    }
    case QMetaType::QVariantMap: {
        value = 4 + inner;
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            value += 4 * (level + 2) + jsonStringBytes(it.key()) + 2
                + encodedBytes(it.value(), level + 2) + 2;
        break;
    }
    default:
        // Booleans, numbers (integers as text) and dates: short texts.
        value = 40;
        break;
    }
    // {"t": "<kind>", "v": <value>}, one member a line.
    return 2 + 2 * (inner + 4) + 8 + 8 + value + 2 + 4 * level + 1;
}

qint64 encodedEntryBytes(const QString &key, const QVariant &value)
{
    constexpr int kEntryLevel = 2; // root, then "values"
    // Indentation, quoted key, ": ", the wrapped value, then ",\n".
    return 4 * kEntryLevel + jsonStringBytes(key) + 2 + encodedBytes(value, kEntryLevel) + 2;
}

// Stores with a file, for the exit handler. Never destroyed, so that it outlives every store;
// used on the main thread only, as the stores are.
std::vector<UserDefaults *> &liveStores()
{
    static auto *stores = new std::vector<UserDefaults *>;
    return *stores;
}

// A folder made here is private. An existing one keeps what its owner chose, less any access for
// group and others: a folder the user made read-only stays so, and the system refuses the write.
void prepareFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st = {};
    if (::stat(path.constData(), &st) == 0) {
        // Masking with 0700 clears the group and other bits and keeps the owner's: 0755 becomes
        // 0700, a read-only 0555 becomes 0500.
        if (S_ISDIR(st.st_mode) && (st.st_mode & 077))
            ::chmod(path.constData(), st.st_mode & 0700);
        return;
    }
    QStringList missing;
    // Walks up to the first existing ancestor, collecting missing folders outermost first so that
    // parents are made before children. It also stops at the root, whose parent path is itself.
    for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f);) {
        missing.prepend(f);
        const QString up = QFileInfo(f).path();
        if (up == f)
            break;
        f = up;
    }
    for (const QString &f : std::as_const(missing)) {
        const QByteArray p = QFile::encodeName(f);
        if (::mkdir(p.constData(), 0700) != 0)
            return; // the write that follows fails and says why
        ::chmod(p.constData(), 0700); // whatever the umask
    }
}

} // namespace

UserDefaults::UserDefaults(QObject *parent) : QObject(parent)
{
    // m_fileBytes starts at the size of a file with no values; setEntryBytes() adds each entry's
    // bound on top of it.
    m_fileBytes = fileDocument({}).toJson(QJsonDocument::Indented).size();
}

UserDefaults::UserDefaults(const QString &filePath, Scheduler *scheduler, QObject *parent)
    : QObject(parent), m_filePath(filePath), m_scheduler(scheduler)
{
    m_fileBytes = fileDocument({}).toJson(QJsonDocument::Indented).size();
    // load() may clear m_filePath. The store then keeps running in memory and scheduleWrite()
    // never writes.
    load();
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { flush(); });
    // Qt leaves through exit() from inside the main loop when the X connection breaks (the
    // session ends): neither aboutToQuit nor the destructors run then.
    liveStores().push_back(this);
    // A function-local static registers the exit handler once, however many stores are made.
    static const bool atExit = std::atexit(&UserDefaults::writePendingAtExit) == 0;
    Q_UNUSED(atExit)
}

UserDefaults::~UserDefaults()
{
    // Taken off the list first, so the exit handler never reaches a destroyed store.
    std::erase(liveStores(), this);
    if (m_dirty)
        flush();
    // Checked even when the store is clean, because writePendingAtExit() can clear m_dirty while
    // leaving a task pending.
    if (m_scheduler && m_pendingTask)
        m_scheduler->cancel(m_pendingTask);
}

// Only the file: no scheduler, no event loop, no X. A store in the middle of a write is left to
// finish it.
void UserDefaults::writePendingAtExit()
{
    for (UserDefaults *store : liveStores())
        if (store->m_dirty && !store->m_writing)
            store->writeFile();
}

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/lumaro/defaults.json");
}

namespace {

QVariant normalizedAt(const QVariant &value, int depth);

} // namespace

QVariant UserDefaults::normalized(const QVariant &value)
{
    // Recursion starts at depth 0 and is bounded by kMaxDepth.
    return normalizedAt(value, 0);
}

namespace {

QVariant normalizedAt(const QVariant &value, int depth)
{
    if (depth > UserDefaults::kMaxDepth)
        return {};
    // Maps each accepted type onto a kind that encode() handles: signed integers to qint64,
    // unsigned ones to quint64, float to double, string lists to lists, hashes to maps. Anything
    // else, or any element that fails, gives an invalid QVariant.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::SChar:
        // An int 4 becomes qint64 4, so sameStoredValue() finds it equal to a 4 loaded from the
        // file.
        return QVariant(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return QVariant(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // JSON has no form for NaN or infinity, so they are refused.
        return std::isfinite(d) ? QVariant(d) : QVariant();
    }
    case QMetaType::QDateTime:
        return storableDate(value.toDateTime()) ? value : QVariant();
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QVariantList out;
        for (const QVariant &e : value.toList()) {
            QVariant n = normalizedAt(e, depth + 1);
            if (!n.isValid())
                return {};
            out.append(n);
        }
        return out;
    }
    case QMetaType::QVariantMap:
    // A hash becomes a map, whose sorted keys give a stable written order.
    case QMetaType::QVariantHash: {
        QVariantMap out;
        const QVariantMap in = value.toMap();
        for (auto it = in.begin(); it != in.end(); ++it) {
            QVariant n = normalizedAt(it.value(), depth + 1);
            if (!n.isValid())
                return {};
            out.insert(it.key(), n);
        }
        return out;
    }
    default:
        return {};
    }
}

} // namespace

QVariant UserDefaults::object(const QString &key) const
{
    // A stored value hides a global one with the same key. A key in neither map gives an invalid
    // QVariant.
    auto it = m_values.constFind(key);
    if (it != m_values.constEnd())
        return *it;
    return m_global.value(key);
}

std::optional<bool> UserDefaults::boolean(const QString &key) const
{
    const QVariant v = object(key);
    // Each typed getter answers only for its exact stored kind: a stored 1 does not read as true.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return std::nullopt;
}

std::optional<qint64> UserDefaults::integer(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    // An unsigned value is returned as signed only when it fits; 2^63 and above give nullopt.
    if (v.typeId() == QMetaType::ULongLong
        && v.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(v.toULongLong());
    return std::nullopt;
}

std::optional<double> UserDefaults::real(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    return std::nullopt;
}

std::optional<double> UserDefaults::number(const QString &key) const
{
    const QVariant v = object(key);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Integers past 2^53 lose precision in the conversion.
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

std::optional<QDateTime> UserDefaults::date(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return std::nullopt;
}

std::optional<QVariantList> UserDefaults::array(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QVariantList)
        return v.toList();
    return std::nullopt;
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QVariantMap)
        return v.toMap();
    return std::nullopt;
}

bool UserDefaults::set(const QString &key, const QVariant &value)
{
    // An invalid QVariant means remove, which always succeeds.
    if (!value.isValid()) {
        remove(key);
        return true;
    }
    const QVariant n = normalized(value);
    if (!n.isValid()) {
        m_log.error(
            "Refused to store a value of an unsupported kind or a non-finite number for '%s'.",
            key);
        return false;
    }
    // Measured after normalising, so that only the stored kinds are sized.
    if (approximateSize(n) > kMaxValueBytes) {
        m_log.error("Refused to store an oversized value for '%s'.", key);
        return false;
    }
    const qint64 entryBytes = encodedEntryBytes(key, n);
    // Checked as if this key's current entry were replaced. Example: with 900 counted, 100 of them
    // for this key, a new entry of 250 gives 900 - 100 + 250 = 1050.
    if (m_fileBytes - m_entryBytes.value(key) + entryBytes > kMaxFileBytes) {
        m_log.error("Refused to store the value of '%s': the settings file would grow past its "
                    "size limit.",
            key);
        return false;
    }
    // A new value replaces any unreadable stored text under the key, so that text is gone after
    // the next write.
    m_unreadable.remove(key);
    setEntryBytes(key, entryBytes);
    auto it = m_values.find(key);
    // An equal value still emits valueChanged but schedules no write. The kind must match too.
    if (it != m_values.end() && sameStoredValue(*it, n)) {
        emit valueChanged(key);
        return true; // nothing new to write
    }
    m_values.insert(key, n);
    scheduleWrite();
    emit valueChanged(key);
    return true;
}

void UserDefaults::remove(const QString &key)
{
    // Removing a key that held only unreadable text still counts as a change, so the file is
    // rewritten without it.
    const bool hadUnreadable = m_unreadable.contains(key);
    m_unreadable.remove(key);
    if (m_values.remove(key) == 0 && !hadUnreadable)
        return;
    setEntryBytes(key, 0);
    scheduleWrite();
    emit valueChanged(key);
}

QStringList UserDefaults::keys() const
{
    // Only this store's own keys; global values are left out.
    return m_values.keys();
}

void UserDefaults::setGlobalValue(const QString &key, const QVariant &value)
{
    // Global values are never written or size-checked. An invalid or unsupported value removes the
    // key.
    const QVariant n = value.isValid() ? normalized(value) : QVariant();
    if (n.isValid())
        m_global.insert(key, n);
    else
        m_global.remove(key);
    // Observers hear of it only when no stored value hides the global one.
    if (!m_values.contains(key))
        emit valueChanged(key);
}

void UserDefaults::setEntryBytes(const QString &key, qint64 bytes)
{
    // Keeps m_fileBytes equal to the empty-file size plus all of m_entryBytes. A zero removes the
    // key's share.
    m_fileBytes -= m_entryBytes.value(key);
    if (bytes > 0) {
        m_entryBytes.insert(key, bytes);
        m_fileBytes += bytes;
    } else {
        m_entryBytes.remove(key);
    }
}

void UserDefaults::scheduleWrite()
{
    // No path means an in-memory store, or one whose unreadable file could not be moved aside;
    // nothing is ever marked dirty then.
    if (m_filePath.isEmpty())
        return;
    m_dirty = true;
    // Without a scheduler, every change is written at once.
    if (!m_scheduler) {
        flush();
        return;
    }
    // One write for a burst: the pending write moves to kWriteDelay after the last change. The
    // timer is not re-armed on every change (a colour drag changes a value per frame); when it
    // fires early it waits for what is left.
    m_lastChange = m_scheduler->clock().monotonic();
    // Example with a delay d: changes at t=0 and t=0.5 arm one task for t=d. At d it finds 0.5
    // left and re-arms for t=d+0.5.
    if (!m_pendingTask)
        m_pendingTask = m_scheduler->after(kWriteDelay, this, [this] { writeWhenQuiet(); });
}

void UserDefaults::writeWhenQuiet()
{
    // Cleared first: this task has run, and a later scheduleWrite() must not think one is still
    // pending.
    m_pendingTask = 0;
    const double left = m_lastChange + kWriteDelay - m_scheduler->clock().monotonic();
    // The small tolerance stops a timer that fires at the deadline from re-arming for a vanishing
    // remainder.
    if (left > 1e-6) {
        m_pendingTask = m_scheduler->after(left, this, [this] { writeWhenQuiet(); });
        return;
    }
    flush();
}

bool UserDefaults::flush()
{
    // The write below covers the pending one, so that one is cancelled.
    if (m_scheduler && m_pendingTask) {
        m_scheduler->cancel(m_pendingTask);
        m_pendingTask = 0;
    }
    // Nothing to write counts as success, including for a store with no file.
    if (m_filePath.isEmpty() || !m_dirty)
        return true;
    return writeFile();
}

bool UserDefaults::writeFile()
{
    m_writing = true;
    // The guard clears m_writing on every return path, failures included.
    const auto done = qScopeGuard([this] { m_writing = false; });
    QJsonObject values;
    // Unreadable entries go in first. A key in both maps would take the decoded value, but set()
    // and load() keep the two apart.
    for (auto it = m_unreadable.begin(); it != m_unreadable.end(); ++it)
        values[it.key()] = it.value();
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        values[it.key()] = encode(it.value());
    const QJsonDocument document = fileDocument(values);

    prepareFolder(QFileInfo(m_filePath).absolutePath());
    // QSaveFile writes a temporary file and renames it over the target on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        m_log.error("Unable to write settings file '%s': %s", m_filePath, file.errorString());
        return false;
    }
    // Owner-only permissions, set before any content is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(document.toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        m_log.error("Unable to write settings file '%s': %s", m_filePath, file.errorString());
        return false;
    }
    // m_dirty stays set on failure, so a later flush or the exit handler tries again.
    m_dirty = false;
    ++m_writeCount;
    return true;
}

// Reads a settings file without touching any store, through readRegularFile() so that a FIFO or an
// oversized file is refused. Unlike load(), it drops values it cannot decode instead of keeping
// them.
std::optional<QVariantMap> UserDefaults::readFile(const QString &path, QString *error)
{
    auto fail = [error](const QString &reason) -> std::optional<QVariantMap> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const RegularFileRead read = readRegularFile(path, kMaxFileBytes);
    switch (read.failure) {
    case RegularFileRead::Failure::none:
        break;
    case RegularFileRead::Failure::notRegularFile:
        return fail(QStringLiteral("not a regular file"));
    case RegularFileRead::Failure::tooLarge:
        return fail(QStringLiteral("file too large"));
    case RegularFileRead::Failure::cannotOpen:
    case RegularFileRead::Failure::readError:
        return fail(read.systemError);
    }
    const QByteArray &bytes = read.data;
    // A zero-length file is reported as empty rather than passed to the parser.
    if (bytes.isEmpty())
        return fail(QStringLiteral("empty file"));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(parseError.errorString());
    // toInt() gives 0 for a missing or non-numeric version, which never equals kFormatVersion.
    if (!doc.isObject() || doc.object().value(QStringLiteral("version")).toInt() != kFormatVersion
        || !doc.object().value(QStringLiteral("values")).isObject())
        return fail(QStringLiteral("not a settings file of this version"));
    QVariantMap values;
    const QJsonObject stored = doc.object().value(QStringLiteral("values")).toObject();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        QVariant v = decode(it.value());
        // Values that fail to decode, or are too large, are dropped without a message.
        if (v.isValid() && approximateSize(v) <= kMaxValueBytes)
            values.insert(it.key(), v);
    }
    return values;
}

void UserDefaults::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    QString problem;
    QJsonObject values;
    // Checked before opening, so an oversized file is never read into memory.
    if (file.size() > kMaxFileBytes) {
        problem = QStringLiteral("file too large");
    } else if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        file.close();
        if (error.error != QJsonParseError::NoError)
            problem = error.errorString();
        else if (!doc.isObject()
            || doc.object().value(QStringLiteral("version")).toInt() != kFormatVersion
            || !doc.object().value(QStringLiteral("values")).isObject())
            problem = QStringLiteral("not a settings file of this version");
        else
            values = doc.object().value(QStringLiteral("values")).toObject();
    }
    if (!problem.isEmpty()) {
        // Never overwrite what we cannot read: keep it for the user and start from defaults.
        const QString stem = m_filePath + QStringLiteral(".unreadable-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = stem;
        for (int n = 1; QFileInfo::exists(aside) && n < 1000; ++n)
            aside = stem + QLatin1Char('-') + QString::number(n);
        // QFile::rename does not overwrite an existing file.
        const bool moved = QFile::rename(m_filePath, aside);
        m_log.error("Unable to read settings file '%s' (%s); %s '%s'.", m_filePath, problem,
            moved ? "moved it aside to" : "could not move it aside to", aside);
        if (!moved)
            m_filePath.clear(); // keep running in memory rather than overwrite it
        return;
    }
    for (auto it = values.begin(); it != values.end(); ++it) {
        QVariant v = decode(it.value());
        // A decoded value is counted in its decoded form and an unreadable one in its raw JSON,
        // matching what writeFile() will emit for each.
        if (v.isValid() && approximateSize(v) <= kMaxValueBytes) {
            m_values.insert(it.key(), v);
            setEntryBytes(it.key(), encodedEntryBytes(it.key(), v));
        } else {
            // Kept as it was so that writing the other values does not lose it.
            m_unreadable.insert(it.key(), it.value());
            setEntryBytes(it.key(), encodedEntryBytes(it.key(), it.value()));
            m_log.error("Ignored the unreadable stored value of '%s'.", it.key());
        }
    }
}

} // namespace platform
