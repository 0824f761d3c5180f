// The service table: positions that move with insertions and removals, the
// bounds every access by index checks, and the look-up by name.
#include <gtest/gtest.h>

#include <QStringList>

#include "framework/exceptions.h"
#include "store/service_record.h"

using store::ServiceRecordClass;
using store::ServiceTable;

namespace {

ServiceRecordClass named(const QString& name, const QString& updateTime = QStringLiteral("3800000000"))
{
    ServiceRecordClass r;
    r.ServiceName = name;
    r.ServiceUpdateTime = updateTime;
    return r;
}

QStringList namesOf(const ServiceTable& table)
{
    QStringList out;
    for (const ServiceRecordClass& r : table)
        out.append(r.ServiceName);
    return out;
}

} // namespace

// Each record keeps all its fields together through the operations that
// move the others.
TEST(ServiceTable, InsertAndRemoveMoveTheRecordsAfterTheIndex)
{
    ServiceTable table;
    EXPECT_TRUE(table.isEmpty());
    table.append(named("B"));
    table.append(named("D"));
    table.insert(0, named("A"));
    table.insert(2, named("C"));
    table.insert(4, named("E"));
    EXPECT_EQ(namesOf(table), (QStringList { "A", "B", "C", "D", "E" }));

    table.at(3).ServicePassword = "pD";
    table[3].ServiceUseCount = 4;
    table.remove(1);
    table.remove(0);
    EXPECT_EQ(namesOf(table), (QStringList { "C", "D", "E" }));
    EXPECT_EQ(table.at(1).ServicePassword, "pD");
    EXPECT_EQ(table.at(1).ServiceUseCount, 4);
    EXPECT_EQ(table[2].ServicePassword, "");
    EXPECT_EQ(table.count(), 3);

    table.clear();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.count(), 0);
}

// A bad index throws and changes nothing: guarded routines count on it.
TEST(ServiceTable, AccessOutsideTheTableThrows)
{
    ServiceTable table;
    table.append(named("A"));
    table.append(named("B"));
    const ServiceTable& read = table;
    for (const long i : { -1L, 2L, 100L }) {
        EXPECT_THROW(table.at(i), fw::OutOfBoundsException) << i;
        EXPECT_THROW(read.at(i), fw::OutOfBoundsException) << i;
        EXPECT_THROW(table[i], fw::OutOfBoundsException) << i;
        EXPECT_THROW(read[i], fw::OutOfBoundsException) << i;
        EXPECT_THROW(table.remove(i), fw::OutOfBoundsException) << i;
    }
    EXPECT_THROW(table.insert(-1, named("X")), fw::OutOfBoundsException);
    EXPECT_THROW(table.insert(3, named("X")), fw::OutOfBoundsException);
    EXPECT_EQ(namesOf(table), (QStringList { "A", "B" }));
}

TEST(ServiceTable, IndexOfNameIgnoresCaseAndCountsDeletionMarks)
{
    ServiceTable table;
    table.append(named("Mail", "-3800000000"));
    table.append(named("Bank"));
    table.append(named("MAIL"));
    table.append(named("Été"));
    struct Case {
        const char* name;
        long index;
    } cases[] = {
        { "mail", 0 }, { "bank", 1 }, { "BANK", 1 }, { "éTÉ", 3 }, { "Mai", -1 }, { "Mails", -1 }, { "", -1 }
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.indexOfName(QString::fromUtf8(c.name)), c.index) << c.name;
}
