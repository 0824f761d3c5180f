#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// The text exports and imports of the import/export window: each asks for
// its file, writes or reads it, and (for an import) merges what it read by
// the one merge rule and reports the outcome itself. The window passes
// itself as the host: what they read of its controls, the counters they
// keep for the import report, and the hiding of the window once an import's
// file has been read.
namespace transfer {

// One row of the window's field list.
struct FieldRow {
    QString text;
    bool hasCheckBox = false;
    bool checked = false;
    // A row counts when it has no check box or its box is checked.
    bool included() const { return !hasCheckBox || checked; }
};

// The counters of the last import run through the window.
struct ImportCounts {
    int32_t RecordsCheckedCount = 0;
    int32_t NewCount = 0;
    int32_t UpdatedCount = 0;
};

class TextTransferHost {
public:
    virtual ~TextTransferHost() = default;
    // The separator pop-up's row: ";", ",", "<tab>" or "|".
    virtual QString separatorRow() const = 0;
    // The field list, top to bottom.
    virtual QList<FieldRow> fieldRows() const = 0;
    virtual ImportCounts& counts() = 0;
    virtual void hideWindow() = 0;
    // How far a long import is (`done` of `total`), a few times a second
    // while it reads and takes in its records; a host without a progress
    // display ignores it.
    virtual void showProgress(int32_t done, int32_t total)
    {
        (void)done;
        (void)total;
    }
};

void exportAsQNText(TextTransferHost& host);
void exportAsPrintableText(TextTransferHost& host);
void exportAsPWText(TextTransferHost& host);
void exportAsCustomText(TextTransferHost& host);

void importAsQNText(TextTransferHost& host);
void importAsPWText(TextTransferHost& host);
// passwordDepot: the Password Depot csv text, else the custom text of the
// field list.
void importAsCustomText(TextTransferHost& host, bool passwordDepot);
void importAsWebBookmarks(TextTransferHost& host);
void importAsWCText(TextTransferHost& host);
void importAsURLManagerPro(TextTransferHost& host);
void importAsTitledCustomText(TextTransferHost& host);

} // namespace transfer
