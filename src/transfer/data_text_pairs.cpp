/*
 * Fills one table from two passes over CR-separated lines: first the outer data text, then the
 * core block found among its values, once that decrypts. The core lines come second, so they
 * replace outer lines with the same key.
 */
#include "transfer/data_text_pairs.h"

#include "crypto/core_block.h"
#include "framework/text/text.h"

namespace transfer {

namespace {

void addPairs(DataTextPairs& into, QStringView text)
{
    for (const QStringView line : text.tokenize(QChar(13))) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        if (blank <= 0)
            continue;
        const QStringView key = line.left(blank);
        // Counts lines, not distinct keys: a key repeated in head and core adds two here but keeps
        // one pair.
        if (fw::text::contains(key, u"xServiceName"))
            ++into.serviceNameKeys;
        into.pairs.set(key.toString(), line.mid(blank + 1).toString());
    }
}

} // namespace

bool DataTextPairs::madeUnder(const QString& password) const
{
    const QString key = QStringLiteral("xMasterPasswordx");
    return coreOpened && pairs.hasKey(key) && pairs.value(key) == password;
}

DataTextPairs readDataTextPairs(const QString& dataText, const QString& password)
{
    DataTextPairs read;
    addPairs(read, dataText);
    const QString block = read.value(QStringLiteral("xCoreVaultx"));
    if (block.isEmpty())
        return read;
    const QByteArray plain = crypto::decryptCoreBlock(block, crypto::hashMasterPassword(password));
    // Decrypted bytes count as opened only when the first is x in either case; otherwise
    // coreOpened stays false and madeUnder refuses the text.
    if (plain.isEmpty() || (plain.at(0) != 'x' && plain.at(0) != 'X'))
        return read;
    read.coreOpened = true;
    addPairs(read, QString::fromUtf8(plain));
    return read;
}

} // namespace transfer
