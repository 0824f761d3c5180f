#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "transfer/text_transfers.h"
#include "transfer_test.h"

namespace transfertest {

// The import/export window as the text transfers see it: the separator and
// field rows a test sets, the counters, and what was hidden and shown.
class FakeTransferHost : public transfer::TextTransferHost {
public:
    QString separatorRow() const override { return separator; }
    QList<transfer::FieldRow> fieldRows() const override { return rows; }
    transfer::ImportCounts& counts() override { return importCounts; }
    void hideWindow() override { ++hidden; }
    void showProgress(int32_t done, int32_t total) override
    {
        ++progressCalls;
        lastProgress = { done, total };
    }

    QString separator = QStringLiteral(";");
    QList<transfer::FieldRow> rows;
    transfer::ImportCounts importCounts;
    int hidden = 0;
    int progressCalls = 0;
    std::pair<int32_t, int32_t> lastProgress;
};

// A row of the field list: a required one (no check box), or an optional
// one checked or not.
transfer::FieldRow requiredRow(const QString& text);
transfer::FieldRow optionalRow(const QString& text, bool checked);

// The bytes of a file under tests/fixtures/.
QByteArray fixtureBytes(const QString& name);

// `text` as UTF-16 in either byte order, without the mark; lone halves of
// a pair and NUL characters as they stand.
QByteArray utf16Bytes(const QString& text, bool littleEndian);

// The table the export goldens are written from: eight services in three
// listed categories and one deletion mark, with the edge rows of every
// layout (two- and three-line notes, notes ending in a line break, a TAB in
// a user name, a control character in a name, names of 20 and 25
// characters and an empty one, no web address, no update time). The
// category list is "Work", "Finance", "Unsorted".
void holdGoldenTable();

// The data text the store's writer builds of the open account: equal texts
// mean equal service tables.
QString dataText();

} // namespace transfertest
