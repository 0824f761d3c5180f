#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The account side of the online synchronisation: the three requests of the
// online-sync window (verify a login, create an account, clear the online
// file), which post "myusername" and "mypassword" to a script on the maker's
// web server and read back one word, and the checks that come before any
// request or sync is started. The data requests (download and upload) are
// the job runner's.
namespace onlinesync {

enum class AccountOperation { VerifyAccount, CreateAccount, ClearOnlineFile };

struct AccountRequest {
    // The window's HTTPOperation while the request is the latest one.
    const char16_t* operation;
    // The status line shown once the request is sent.
    const char16_t* firstStatus;
    const char16_t* script;
};

const AccountRequest& accountRequest(AccountOperation operation);

// The status line for an account reply read against the latest operation:
// only an HTTP 200 whose whole body is one of that operation's words
// (letter case aside); none for anything else, and the line stays.
std::optional<QString> accountReplyStatus(const QString& operation, int32_t httpStatus, const QString& body);

// The error line for a login user name or password under 6 characters, the
// user name first; empty when both are long enough.
QString loginFieldsError(const QString& username, const QString& password);

// The checks of the window's Sync Now: the login fields, then the
// Encryption PIN; empty when all pass.
QString syncNowError(const QString& username, const QString& password, const QString& pin);

// Whether the stored account and PIN can start a sync from the menu.
bool isOnlineSyncSetUp(const QString& username, const QString& password, const QString& pin);

// The menu's one message for a stored account or PIN that does not pass.
QString onlineSyncSetupMessage();

// The status line of a start, and the monitor line naming the account.
QString syncStartingStatus();
QString syncQueuedMonitorLine(const QString& userAccount);

} // namespace onlinesync
