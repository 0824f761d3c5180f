#pragma once

#include <QByteArray>
#include <QString>

// The central-server settings: nine values kept in "QNServer.txt" of the
// data folder (the stored settings of server_state.h), compressed, padded
// with 7 CR, enciphered twice with Blowfish-ECB under two fixed keys, then
// Base64 and a CR.
namespace server {

// Reads "QNServer.txt" into the stored settings and fills the settings
// window (created hidden when needed). True when the stored address passes
// isValidServerAddress. No file (or no file reference, or no text stream)
// gives false and changes nothing; a file that cannot be opened for reading
// and writing raises fw::RuntimeException to the caller. A damaged file
// empties all nine settings and gives false.
bool loadQNServerPrefs();

// Writes the stored settings to "QNServer.txt", replacing the old file as a
// whole: on any failure the old file stays and the failure is reported.
// "<" and ">" are removed from every value. A save whose encryption fails
// writes nothing. Every successful save sets isQNServerMode.
void saveQNServerPrefs();

// The nine elements of the stored settings in their fixed order.
QString plainQNServerPrefsText();

// The file content for a plain settings text (Base64 and a CR), or the
// empty text after reporting "CommonModule.encryptQNServerPrefs".
QByteArray encryptQNServerPrefs(const QString& text);
// The plain settings text of a file's content, or the empty text.
QString decryptQNServerPrefs(const QByteArray& text);

// One of the two 56-byte Blowfish keys: 1 the first, any other value the
// second.
QByteArray keyQNServerPrefs(int which);

} // namespace server
