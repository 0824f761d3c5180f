/*
 * Supplies the fixed texts and checks around an account request, leaving the sending to the
 * caller. A caller runs a check first, takes the request's row from one table, and later hands the
 * reply back with the operation's name, which selects the status line from a second table. The two
 * tables are tied together by that operation name. In the checks an empty text means success, and
 * the wider checks build on the narrower ones.
 */
#include "sync/online_protocol.h"

#include "framework/text/text.h"
#include "transfer/online_sync_jobs.h"

namespace onlinesync {

namespace t = fw::text;

namespace {

// The rows stand in the order of the AccountOperation enumerators, because accountRequest() uses
// the enumerator's value as the index. A new operation needs its row at the same position, and its
// operation text must match the one used in kReplies.
constexpr AccountRequest kRequests[] = {
    { u"VerifyAccount", u"Status: Verifying account...", u"/verifyacc.php" },
    { u"CreateAccount", u"Status: Creating account...", u"/createacc.php" },
    { u"ClearOnlineFile", u"Status: Clearing online file...", u"/clearfile.php" },
};

struct AccountReply {
    const char16_t* operation;
    const char16_t* word;
    const char16_t* status;
};

// The operation is part of the match: "AccountCreated" arriving while the latest operation is
// "VerifyAccount" finds no row and yields no status.
constexpr AccountReply kReplies[] = {
    { u"CreateAccount", u"AccountCreated", u"Status: New account created." },
    { u"CreateAccount", u"AccountUpdated", u"Status: Account Username/Password updated for the existing account." },
    { u"CreateAccount", u"UsernamePasswordExists", u"Status: Username already exists." },
    { u"VerifyAccount", u"UsernamePasswordVerified", u"Status: Login successfully verified." },
    { u"VerifyAccount", u"PasswordFailed", u"Status: Username exists, Password failed." },
    { u"VerifyAccount", u"AccountNotExist", u"Status: Username does not exist." },
    { u"ClearOnlineFile", u"FileClearSuccessful",
      u"Status: Online file successfully cleared. New 'Encryption PIN' will now be used for subsequent online "
      u"synchronizations." },
    { u"ClearOnlineFile", u"WrongUsernameOrPassword", u"Status: Login failure - Username/Password incorrect." },
};

// Counted in UTF-16 units: five are refused, six pass.
constexpr int kMinimumLoginLength = 6;

} // namespace

// The reference points into a constant table, so it stays valid for the whole run.
const AccountRequest& accountRequest(AccountOperation operation)
{
    return kRequests[int(operation)];
}

std::optional<QString> accountReplyStatus(const QString& operation, int32_t httpStatus, const QString& body)
{
    // With any other HTTP status the body is not looked at, even if it holds a known word.
    if (httpStatus != 200)
        return std::nullopt;
    for (const AccountReply& r : kReplies) {
        if (t::eq(operation, r.operation) && t::eq(body, r.word))
            return QString::fromUtf16(r.status);
    }
    return std::nullopt;
}

QString loginFieldsError(const QString& username, const QString& password)
{
    if (username.size() < kMinimumLoginLength)
        return QStringLiteral("Error: 'Login Username' must be between 6-40 characters in length.");
    if (password.size() < kMinimumLoginLength)
        return QStringLiteral("Error: 'Login Password' must be between 6-40 characters in length.");
    return {};
}

QString syncNowError(const QString& username, const QString& password, const QString& pin)
{
    // The PIN is examined only after both login fields pass, so one error shows at a time: a
    // five-character user name with a bad PIN reports the user name.
    QString error = loginFieldsError(username, password);
    if (error.isEmpty() && !transfer::isValidEncryptionPIN(pin))
        error = QStringLiteral(
            "Error: The 'Encryption PIN' must be made up of 8 numbers from 0-65535 separated by commas.");
    return error;
}

bool isOnlineSyncSetUp(const QString& username, const QString& password, const QString& pin)
{
    // Sharing the Sync Now checks keeps both answers in step; a rule added there applies here as
    // well.
    return syncNowError(username, password, pin).isEmpty();
}

QString onlineSyncSetupMessage()
{
    return QStringLiteral("The online sync username, password and/or encryption PIN is not set up correctly. Please "
                          "setup online sync via the 'Sync' menu.");
}

QString syncStartingStatus()
{
    return QStringLiteral("Status: Starting online synchronization (this may take up to 45 seconds to complete)...");
}

QString syncQueuedMonitorLine(const QString& userAccount)
{
    return QStringLiteral("OnlineSync - Queueing sync for user: ") + userAccount;
}

} // namespace onlinesync
