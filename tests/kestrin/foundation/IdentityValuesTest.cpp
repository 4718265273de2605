/*
 * Tests two identity wrappers: UUIDColor, which pairs a colour with a string identifier, and
 * UUIDDate, which pairs a UUID with an optional date. Equality and hashing are checked against
 * differing colours, identifiers and dates. The list helpers that extract colours, archive colours
 * and collect dates are checked as well.
 */
#include "Kestrin/foundation/UUIDColor.h"
#include "Kestrin/foundation/UUIDDate.h"

#include <QSet>

#include <gtest/gtest.h>

using kestrin::UUIDColor;
using kestrin::UUIDDate;

namespace {

TEST(UUIDColor, IdentityIsTheIdentifierAlone)
{
    // a and b differ only in colour, yet they compare and hash equal; a and c differ only in
    // identifier and are unequal.
    const UUIDColor a(QColor(Qt::red), QStringLiteral("same"));
    const UUIDColor b(QColor(Qt::blue), QStringLiteral("same"));
    const UUIDColor c(QColor(Qt::red), QStringLiteral("other"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, c);
    // Without an identifier, each instance gets a fresh one that parses as a UUID, so two red
    // colours differ.
    EXPECT_NE(UUIDColor(QColor(Qt::red)), UUIDColor(QColor(Qt::red)));
    EXPECT_FALSE(QUuid::fromString(UUIDColor(QColor(Qt::red)).identifier()).isNull());
    EXPECT_EQ(UUIDColor(kestrin::HexColor::brightPurple1).color(), QColor(0x57, 0x63, 0xdb));
}

TEST(UUIDColor, ListsKeepOrderAndDropWhatCannotBeArchived)
{
    const QList<UUIDColor> list {
        UUIDColor(QColor(Qt::red)), UUIDColor(QColor()), UUIDColor(QColor(Qt::green))};
    EXPECT_EQ(
        UUIDColor::colors(list), QList<QColor>({QColor(Qt::red), QColor(), QColor(Qt::green)}));
    // The invalid QColor() stays in colors(), but archived() drops it, leaving 2 of the 3.
    EXPECT_EQ(UUIDColor::archived(list).size(), 2);
}

TEST(UUIDDate, IdentityAndEquality)
{
    const QString text = QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    EXPECT_EQ(UUIDDate(text).id(), QUuid::fromString(text));
    // Text that is not a UUID still gives a non-null id, while the date is kept as passed.
    const UUIDDate random(QStringLiteral("not a uuid"), when);
    EXPECT_FALSE(random.id().isNull());
    EXPECT_EQ(random.date(), when);
    EXPECT_EQ(UUIDDate(text), UUIDDate(text));
    EXPECT_EQ(qHash(UUIDDate(text)), qHash(UUIDDate(text)));
    // The date takes part in both equality and hash: the same UUID with and without a date
    // differs.
    EXPECT_NE(UUIDDate(text), UUIDDate(text, when));
    EXPECT_NE(qHash(UUIDDate(text)), qHash(UUIDDate(text, when)));
    EXPECT_EQ(UUIDDate(text, when), UUIDDate(text, when));
}

TEST(UUIDDate, DatesSkipEmptySlots)
{
    const QDateTime d1 = QDateTime::fromSecsSinceEpoch(1, Qt::UTC);
    const QDateTime d2 = QDateTime::fromSecsSinceEpoch(2, Qt::UTC);
    const QDateTime d3 = QDateTime::fromSecsSinceEpoch(3, Qt::UTC);
    const QList<UUIDDate> cells {
        UUIDDate({}, d1), UUIDDate(), UUIDDate({}, d2), UUIDDate(), UUIDDate({}, d3)};
    // Default-constructed cells have no date; dates() skips them and keeps the order of the rest.
    EXPECT_EQ(UUIDDate::dates(cells), QList<QDateTime>({d1, d2, d3}));
}

} // namespace
