#pragma once

#include <QByteArray>
#include <QString>

#include "framework/files/folder_item.h"

namespace fw {

// A file's saved reference, from which the same file is found again: a
// version tag followed by the UTF-8 absolute path. Anything else (a
// reference made elsewhere, a damaged one) resolves to nil, without a
// message. The file need not exist: the caller checks.
namespace SaveInfo {

QByteArray encode(const FolderItem& item); // empty for nil
FolderItem resolve(const QByteArray& info);

// The same as one line of Base64 (no line breaks).
QString encodeBase64(const FolderItem& item);
FolderItem resolveBase64(QStringView base64);

} // namespace SaveInfo

} // namespace fw
