#include "framework/files/save_info.h"

#include <QStringDecoder>

namespace fw::SaveInfo {

namespace {
const QByteArray kTag = QByteArrayLiteral("QNSaveInfo1\n");
}

QByteArray encode(const FolderItem& item)
{
    if (item.isNil())
        return QByteArray();
    return kTag + item.absolutePath().toUtf8();
}

FolderItem resolve(const QByteArray& info)
{
    if (!info.startsWith(kTag))
        return FolderItem();
    const QByteArray pathBytes = info.mid(kTag.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = decoder(pathBytes);
    if (decoder.hasError() || !path.startsWith(u'/') || path.contains(QChar(0)))
        return FolderItem();
    return FolderItem(path);
}

QString encodeBase64(const FolderItem& item)
{
    return QString::fromLatin1(encode(item).toBase64());
}

FolderItem resolveBase64(QStringView base64)
{
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return FolderItem();
    return resolve(*decoded);
}

} // namespace fw::SaveInfo
