// Alphabetical order is the collation of the user's locale, letter case
// ignored, with texts that collate equal kept in their order.
#include <gtest/gtest.h>

#include <QLocale>

#include "framework/text/collation.h"
#include "support/accented_names.h"

using namespace fw;
using namespace fw::text;
using namespace testenv::accented;

namespace {

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~ScopedLocale() { QLocale::setDefault(old_); }

private:
    QLocale old_;
};

// The same texts in every row, so that each locale's order is made afresh
// and not taken from the keys of the row before.
TEST(AlphabeticalOrder, IsTheLocalesCollation)
{
    const QStringList texts = { kZurich, kAerztekammer, kTokyoBank, "apple", "Banana", "Zebra", kEclair, "ezra" };
    const struct {
        const char* locale;
        QStringList sorted;
    } rows[] = {
        // The C locale has no collation of its own: the language-neutral one.
        { "C", { "apple", kAerztekammer, "Banana", kEclair, "ezra", "Zebra", kZurich, kTokyoBank } },
        { "de_DE", { "apple", kAerztekammer, "Banana", kEclair, "ezra", "Zebra", kZurich, kTokyoBank } },
        // Swedish puts Ä after Z, Chinese its own script before the Latin one.
        { "sv_SE", { "apple", "Banana", kEclair, "ezra", "Zebra", kZurich, kAerztekammer, kTokyoBank } },
        { "zh_CN", { kTokyoBank, "apple", kAerztekammer, "Banana", kEclair, "ezra", "Zebra", kZurich } },
        { "en_GB", { "apple", kAerztekammer, "Banana", kEclair, "ezra", "Zebra", kZurich, kTokyoBank } },
    };
    for (const auto& row : rows) {
        ScopedLocale locale(row.locale);
        QStringList list = texts;
        sortAlphabetically(list);
        EXPECT_EQ(list, row.sorted) << row.locale;

        Array<QString> array(std::vector<QString>(texts.begin(), texts.end()));
        sortAlphabetically(array);
        EXPECT_EQ(array.std(), std::vector<QString>(row.sorted.begin(), row.sorted.end())) << row.locale;

        const std::vector<int32_t> order = alphabeticalOrder(texts);
        QStringList byOrder;
        for (const int32_t i : order)
            byOrder.append(texts[i]);
        EXPECT_EQ(byOrder, row.sorted) << row.locale;
    }
}

TEST(AlphabeticalOrder, IgnoresLetterCaseAndKeepsEqualTextsInTheirOrder)
{
    ScopedLocale locale("en_US");
    QStringList list { "bob", "Alice", "Bob", "alice", "BOB", "carl", "ALICE" };
    sortAlphabetically(list);
    EXPECT_EQ(list, (QStringList { "Alice", "alice", "ALICE", "bob", "Bob", "BOB", "carl" }));
}

} // namespace
