#pragma once

// The distribution layer: the outer encipherment of data that leaves the
// installation (distribution files, central-server writes), under a
// password that sender and receiver share. It neither frames nor checks:
// a wrong password gives bytes that the next layer rejects.

#include <QByteArray>
#include <QString>

namespace crypto {

// MD5 of the password's UTF-8 bytes followed by the distribution suffix (a
// build setting); the 16-byte AES-128 key of the layer.
QByteArray distributionKey(const QString& password);

// Base64(AES-128-ECB under distributionKey(password) of data + 15 CR)
// followed by one CR. Guarded: a failure is reported as
// "CommonModule.encryptForDistribution" and gives the empty result.
QByteArray encryptForDistribution(const QByteArray& data, const QString& password);

// The data of a layer (its final CR and any line breaks are skipped), with
// the last 15 bytes dropped. The cipher's padding is left in place, so the
// data may be followed by up to 16 stray bytes, which the inner layer
// ignores. Guarded: "CommonModule.decryptForDistribution", empty result.
QByteArray decryptForDistribution(const QByteArray& layer, const QString& password);

} // namespace crypto
